// Puts the page's static files into SOLVANE_PAGE_OUT/static: those of
// webui/static and the open fonts the page embeds, taken from their npm
// packages, under the paths the style sheet names, with their licences.
import { cpSync, copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';

const out = process.env.SOLVANE_PAGE_OUT;
if (!out) {
  console.error('SOLVANE_PAGE_OUT is not set: build the page with scripts/build-page OUT');
  process.exit(1);
}
const webui = join(import.meta.dirname, '..');
const modules = join(webui, 'node_modules');
const statics = join(out, 'static');
const fonts = join(statics, 'fonts');

const copies = [
  ['@fontsource-variable/dm-sans/files/dm-sans-latin-wght-normal.woff2', 'dm-sans/DMSans-Variable.woff2'],
  ['@fontsource-variable/dm-sans/files/dm-sans-latin-wght-italic.woff2', 'dm-sans/DMSans-Italic-Variable.woff2'],
  ['@fontsource-variable/dm-sans/LICENSE', 'dm-sans/OFL.txt'],
  ['@fontsource-variable/literata/files/literata-latin-wght-normal.woff2', 'literata/Literata-Variable.woff2'],
  ['@fontsource-variable/literata/files/literata-latin-wght-italic.woff2', 'literata/Literata-Italic-Variable.woff2'],
  ['@fontsource-variable/literata/LICENSE', 'literata/OFL.txt'],
  ['@fontsource/commit-mono/files/commit-mono-latin-400-normal.woff2', 'commit-mono/CommitMono-400-Regular.woff2'],
  ['@fontsource/commit-mono/files/commit-mono-latin-400-italic.woff2', 'commit-mono/CommitMono-400-Italic.woff2'],
  ['@fontsource/commit-mono/files/commit-mono-latin-700-normal.woff2', 'commit-mono/CommitMono-700-Regular.woff2'],
  ['@fontsource/commit-mono/files/commit-mono-latin-700-italic.woff2', 'commit-mono/CommitMono-700-Italic.woff2'],
  ['@fontsource/commit-mono/LICENSE', 'commit-mono/OFL.txt']
];

cpSync(join(webui, 'static'), statics, { recursive: true });
for (const [from, to] of copies) {
  const target = join(fonts, to);
  mkdirSync(dirname(target), { recursive: true });
  copyFileSync(join(modules, from), target);
}
