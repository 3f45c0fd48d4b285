import { flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { filterIconCatalogue, iconCatalogue, iconName } from './catalogue';
import { glyphNames, tagGlyphs } from './glyphs';
import IconPicker from './IconPicker.svelte';
import { defaultTagIcon, tagIconFor, tagIconWords } from './tag-icon';
import TagIcon from './TagIcon.svelte';

// Every point a path reaches (end points and control points), absolute.
// Throws on anything that is not a well-formed path.
function pathPoints(d: string): [number, number][] {
  const tokens = d.match(/[MmLlHhVvCcSsQqTtAaZz]|-?(?:\d+\.?\d*|\.\d+)/g) ?? [];
  if (tokens.join('').length !== d.replace(/[\s,]/g, '').length) throw new Error(`stray characters in ${d}`);
  const arity: Record<string, number> = { m: 2, l: 2, h: 1, v: 1, c: 6, s: 4, q: 4, t: 2, a: 7, z: 0 };
  const points: [number, number][] = [];
  let x = 0;
  let y = 0;
  let start: [number, number] = [0, 0];
  let command = '';
  let k = 0;
  while (k < tokens.length) {
    if (/[a-z]/i.test(tokens[k])) command = tokens[k++];
    const lower = command.toLowerCase();
    if (lower === 'z') {
      [x, y] = start;
      continue;
    }
    if (!lower) throw new Error(`no command in ${d}`);
    const args = tokens.slice(k, k + arity[lower]).map(Number);
    if (args.length < arity[lower] || args.some(Number.isNaN)) throw new Error(`short ${command} in ${d}`);
    k += arity[lower];
    const relative = command === lower;
    const at = (px: number, py: number): [number, number] => (relative ? [x + px, y + py] : [px, py]);
    if (lower === 'h') x = relative ? x + args[0] : args[0];
    else if (lower === 'v') y = relative ? y + args[0] : args[0];
    else if (lower === 'a') [x, y] = at(args[5], args[6]);
    else {
      for (let p = 0; p + 2 < args.length; p += 2) points.push(at(args[p], args[p + 1]));
      [x, y] = at(args[args.length - 2], args[args.length - 1]);
    }
    points.push([x, y]);
    if (lower === 'm') {
      start = [x, y];
      command = relative ? 'l' : 'L';
    }
  }
  return points;
}

describe('glyph set', () => {
  it('has the 51 glyphs in catalogue order, the number sign and the mark as drawn', () => {
    expect(glyphNames).toEqual(iconCatalogue[0].entries.slice(0, 51).map((entry) => entry.value));
    expect(glyphNames).toHaveLength(51);
    expect(tagGlyphs.hash).toEqual(['M5.5 2.5 4 13.5M11.5 2.5 10 13.5M2.75 5.75h11M2.25 10.25h11']);
    expect(tagGlyphs.solvane).toEqual(['M8 2 14.25 13.5H1.75L8 2Z', 'M8 2v11.5', 'M3.6 10.25h8.8']);
  });

  it.each(glyphNames)('draws %s with one to three well-formed paths inside the view box', (name) => {
    const paths = tagGlyphs[name];
    expect(paths.length).toBeGreaterThanOrEqual(1);
    expect(paths.length).toBeLessThanOrEqual(3);
    for (const d of paths) {
      for (const [x, y] of pathPoints(d)) {
        expect(x).toBeGreaterThanOrEqual(0.5);
        expect(x).toBeLessThanOrEqual(15.5);
        expect(y).toBeGreaterThanOrEqual(0.5);
        expect(y).toBeLessThanOrEqual(15.5);
      }
    }
  });
});

describe('tag icon', () => {
  it('maps 152 words, each to a glyph of the set', () => {
    expect(tagIconWords.size).toBe(152);
    for (const glyph of tagIconWords.values()) expect(glyphNames).toContain(glyph);
  });

  const cases: [path: string, icon: string][] = [
    ['Food/RECIPES', 'carrot'],
    ['work/clients!', 'briefcase'],
    ['personal/ Daily ', 'calendar'],
    ['reading/', 'book'],
    ['journal/2024', 'hash'],
    ['projects/side-project', 'hash'],
    ['my notes', 'hash'],
    ['constructor', 'hash'],
    ['', 'hash']
  ];
  it.each(cases)('gives %j the glyph %s', (path, icon) => {
    expect(defaultTagIcon(path)).toBe(icon);
  });

  it('takes a custom icon when there is one', () => {
    expect(tagIconFor('recipes', '🍕')).toBe('🍕');
    expect(tagIconFor('recipes', '')).toBe('carrot');
    expect(tagIconFor('recipes', undefined)).toBe('carrot');
  });
});

describe('icon catalogue', () => {
  it('has nine categories and 386 entries, each found by its name', () => {
    expect(iconCatalogue.map((category) => [category.name, category.entries.length])).toEqual([
      ['Icons', 52],
      ['Smileys', 40],
      ['Gestures', 28],
      ['Activities', 30],
      ['Animals & Nature', 55],
      ['Food & Drink', 46],
      ['Travel & Places', 38],
      ['Objects', 54],
      ['Symbols', 43]
    ]);
    for (const entry of iconCatalogue.flatMap((category) => category.entries)) {
      expect(entry.keywords.startsWith(`${entry.name.toLowerCase()} `)).toBe(true);
      expect(entry.keywords).toBe(entry.keywords.toLowerCase());
    }
  });

  it('holds every emoji as one character as shown', () => {
    const graphemes = new Intl.Segmenter('en', { granularity: 'grapheme' });
    for (const category of iconCatalogue.slice(1)) {
      for (const entry of category.entries) expect([...graphemes.segment(entry.value)], entry.name).toHaveLength(1);
    }
    expect(iconCatalogue[2].entries.find((entry) => entry.name === 'Coder')?.value).toBe('\u{1F9D1}\u200D\u{1F4BB}');
  });

  const searches: { query: string; found: [string, string[]][] }[] = [
    {
      query: ' Travel ',
      found: [
        ['Icons', ['Map Pin', 'Globe', 'Car', 'Plane']],
        ['Travel & Places', ['Hotel', 'Airplane', 'Map', 'Luggage']]
      ]
    },
    { query: 'zzz', found: [['Smileys', ['Sleeping']]] },
    { query: 'qqqq', found: [] }
  ];
  it.each(searches)('finds $query', ({ query, found }) => {
    expect(filterIconCatalogue(query).map((category) => [category.name, category.entries.map((entry) => entry.name)])).toEqual(found);
  });

  it('gives the whole catalogue for an empty query', () => {
    expect(filterIconCatalogue('  ')).toBe(iconCatalogue);
  });

  it('names values by the later category, else by themselves', () => {
    expect(['⭐', '🔥', 'hash', 'app-mark', '🦖', 'custom'].map(iconName)).toEqual([
      'Star',
      'Fire',
      'Hash',
      'Solvane (app)',
      '🦖',
      'custom'
    ]);
  });
});

describe('components', () => {
  let shown: ReturnType<typeof mount> | undefined;
  afterEach(() => {
    if (shown) unmount(shown);
    shown = undefined;
    document.body.innerHTML = '';
  });

  const iconCases: { name: string; props: { tagId?: string; icon?: string }; check: (root: Element) => void }[] = [
    { name: 'an emoji as text', props: { icon: '🍕' }, check: (root) => expect(root.querySelector('.tag-icon-emoji')?.textContent).toBe('🍕') },
    {
      name: 'a glyph as its paths',
      props: { tagId: 'recipes', icon: 'rocket' },
      check: (root) =>
        expect([...root.querySelectorAll('svg path')].map((path) => path.getAttribute('d'))).toEqual([...tagGlyphs.rocket])
    },
    { name: 'the application mark', props: { icon: 'app-mark' }, check: (root) => expect(root.querySelector('img')?.getAttribute('src')).toBe('/app-mark.png') },
    {
      name: 'the default glyph of the tag without an icon',
      props: { tagId: 'Food/Recipes', icon: '' },
      check: (root) => expect(root.querySelector('path')?.getAttribute('d')).toBe(tagGlyphs.carrot[0])
    }
  ];
  it.each(iconCases)('TagIcon shows $name', ({ props, check }) => {
    shown = mount(TagIcon, { target: document.body, props });
    check(document.body);
  });

  it('IconPicker filters, says when nothing matches, and reports a choice with the search cleared', async () => {
    const onchoose = vi.fn();
    shown = mount(IconPicker, { target: document.body, props: { selected: 'rocket', onchoose } });
    const search = document.querySelector<HTMLInputElement>('.icon-picker-search')!;
    expect(document.querySelector('.icon-choice.selected')?.getAttribute('aria-label')).toBe('Rocket');
    expect(document.querySelector('.icon-choice.selected')?.getAttribute('aria-pressed')).toBe('true');

    const type = (text: string) => {
      search.value = text;
      search.dispatchEvent(new Event('input', { bubbles: true }));
      flushSync();
    };
    type('nothing here');
    expect(document.querySelector('.icon-picker-empty')?.textContent).toBe('No icons match “nothing here”.');
    type('zzz');
    const choices = [...document.querySelectorAll<HTMLButtonElement>('.icon-choice')];
    expect(choices.map((choice) => choice.title)).toEqual(['Sleeping']);
    choices[0].click();
    flushSync();
    expect(onchoose).toHaveBeenCalledWith('😴');
    expect(search.value).toBe('');
    expect(document.querySelectorAll('.icon-picker-category')).toHaveLength(9);
  });
});
