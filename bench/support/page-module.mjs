// Loads one TypeScript module of the page as the page runs it, without its
// types, placed where its packages resolve, so a benchmark times the very
// code the page ships.
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import ts from '../../webui/node_modules/typescript/lib/typescript.js';

const webui = fileURLToPath(new URL('../../webui/', import.meta.url));

/// The module at `relative` (a path inside webui/), imported.
export async function importPageModule(relative) {
  const { outputText } = ts.transpileModule(readFileSync(path.join(webui, relative), 'utf8'), {
    compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 }
  });
  const dir = path.join(webui, 'node_modules', '.cache', `page-module-bench-${process.pid}`);
  mkdirSync(dir, { recursive: true });
  try {
    const file = path.join(dir, `${path.basename(relative, '.ts')}.mjs`);
    writeFileSync(file, outputText);
    return await import(pathToFileURL(file).href);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
