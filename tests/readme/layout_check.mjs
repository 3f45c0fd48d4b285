// Fails unless the README's Layout section names every folder of the tree:
// each top folder, and each folder one level below (benchmarks' own folders
// aside), written as its path ("store/note") or as its name ("`note/`").
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const readme = readFileSync(path.join(root, 'README.md'), 'utf8');
const start = readme.indexOf('\n## Layout\n');
const end = readme.indexOf('\n## ', start + 1);
if (start < 0) throw new Error('README.md has no Layout section');
const layout = readme.slice(start, end < 0 ? undefined : end);

const files = execFileSync('git', ['ls-files'], { cwd: root, encoding: 'utf8' }).split('\n').filter(Boolean);
const folders = new Set();
for (const file of files) {
  const parts = file.split('/');
  if (parts.length > 1) folders.add(parts[0]);
  if (parts.length > 2 && parts[0] !== 'bench') folders.add(`${parts[0]}/${parts[1]}`);
}

const named = (folder) => {
  const name = folder.split('/').pop();
  return layout.includes(folder) || layout.includes(`\`${name}/\``) || layout.includes(`\`${folder}\``);
};
const missing = [...folders].sort().filter((folder) => !named(folder));
if (missing.length) {
  console.error(`README.md's Layout section does not name: ${missing.join(', ')}`);
  process.exit(1);
}
console.log(`README.md's Layout section names all ${folders.size} folders`);
