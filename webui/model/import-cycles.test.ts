// The model's modules import one another in one direction only: no file
// reaches itself through its imports, type imports included.

import ts from 'typescript';
import { describe, expect, it } from 'vitest';

// Joins a relative specifier to the folder of `file`, both in the model's
// folder ('a/b.ts' and '../c' give 'c').
function joined(file: string, specifier: string): string {
  const parts = file.split('/').slice(0, -1);
  for (const part of specifier.split('/')) {
    if (part === '..') parts.pop();
    else if (part !== '.') parts.push(part);
  }
  return parts.join('/');
}

// The files a module names in its imports and re-exports (`import type`
// too), among `files`, by their paths relative to the model's folder.
function importsOf(file: string, source: string, files: ReadonlySet<string>): string[] {
  const found: string[] = [];
  for (const { fileName } of ts.preProcessFile(source, true, true).importedFiles) {
    if (!fileName.startsWith('.')) continue;
    const base = joined(file, fileName);
    const target = [base, `${base}.ts`, `${base}/index.ts`].find((each) => files.has(each));
    if (target !== undefined) found.push(target);
  }
  return found;
}

/// The groups of modules that import one another in a circle (each group
/// sorted by name), from the sources by path.
function importCycles(sources: ReadonlyMap<string, string>): string[][] {
  const files = new Set(sources.keys());
  const edges = new Map([...sources].map(([file, source]) => [file, importsOf(file, source, files)]));
  // Tarjan's strongly connected components.
  const order = new Map<string, number>();
  const low = new Map<string, number>();
  const stack: string[] = [];
  const onStack = new Set<string>();
  const cycles: string[][] = [];
  const visit = (file: string) => {
    order.set(file, order.size);
    low.set(file, order.get(file)!);
    stack.push(file);
    onStack.add(file);
    for (const next of edges.get(file)!) {
      if (!order.has(next)) {
        visit(next);
        low.set(file, Math.min(low.get(file)!, low.get(next)!));
      } else if (onStack.has(next)) {
        low.set(file, Math.min(low.get(file)!, order.get(next)!));
      }
    }
    if (low.get(file) !== order.get(file)) return;
    const group: string[] = [];
    let member: string;
    do {
      member = stack.pop()!;
      onStack.delete(member);
      group.push(member);
    } while (member !== file);
    if (group.length > 1 || edges.get(file)!.includes(file)) cycles.push(group.sort());
  };
  for (const file of [...files].sort()) if (!order.has(file)) visit(file);
  return cycles;
}

// The model's modules by their paths in its folder, tests left out.
function modelSources(): Map<string, string> {
  const found = import.meta.glob<string>(['./**/*.ts', '!./**/*.test.ts'], { query: '?raw', import: 'default', eager: true });
  return new Map(Object.entries(found).map(([file, source]) => [file.slice(2), source]));
}

describe('import cycles', () => {
  it.each<[string, Record<string, string>, string[][]]>([
    ['a chain', { 'a.ts': "import { b } from './b';", 'b.ts': "import { c } from './c';", 'c.ts': '' }, []],
    [
      'a circle through a type import',
      { 'a.svelte.ts': "import type { B } from './b';", 'b.ts': "import { A } from './a.svelte';" },
      [['a.svelte.ts', 'b.ts']]
    ],
    [
      'a circle of three through a re-export, beside a file outside it',
      {
        'a.ts': "export { b } from './b';",
        'b.ts': "import { type C } from './c';",
        'c.ts': "import { a } from './a';\nimport { d } from './d';",
        'd.ts': "import { ignored } from 'elsewhere';"
      },
      [['a.ts', 'b.ts', 'c.ts']]
    ],
    ['a file in a folder that imports its parent', { 'x.ts': "import { y } from './sub/y';", 'sub/y.ts': "import type { X } from '../x';" }, [['sub/y.ts', 'x.ts']]],
    ['a file that imports itself', { 'self.ts': "import type { Self } from './self';" }, [['self.ts']]],
    ['a circle through an inline type import', { 'a.ts': "let b: import('./b').B;", 'b.ts': "export { a } from './a';" }, [['a.ts', 'b.ts']]]
  ])('finds %s', (_name, sources, cycles) => {
    expect(importCycles(new Map(Object.entries(sources)))).toEqual(cycles);
  });

  it('finds none among the model files', () => {
    const sources = modelSources();
    expect(sources.has('workspace.svelte.ts')).toBe(true);
    expect(importCycles(sources)).toEqual([]);
  });
});
