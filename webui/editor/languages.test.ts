import { describe, expect, test } from 'vitest';
import { codeLanguageFor } from './languages';

describe('codeLanguageFor', () => {
  test.each([
    ['py', 'Python'],
    ['Python', 'Python'],
    ['python3', 'Python'],
    ['js {1,3}', 'JavaScript'],
    ['c++', 'C++'],
    ['C', 'C'],
    ['golang', 'Go'],
    ['postgres', 'SQL'],
    ['tsx', 'TSX'],
    ['yml', 'YAML'],
    ['svg', 'XML'],
    ['exs', 'Elixir'],
    ['Elixir', 'Elixir'],
    ['ruby', null],
    ['kotlin', null],
    ['', null],
    ['   ', null]
  ])('%j', (info, name) => {
    expect(codeLanguageFor(info)?.name ?? null).toBe(name);
  });

  test.each(['py', 'exs', 'sass', 'sql', 'php'])('the %s grammar loads on demand', async (info) => {
    const description = codeLanguageFor(info)!;
    expect(description.support).toBeUndefined();
    const support = await description.load();
    expect(support.language.parser).toBeTruthy();
  });
});
