import { flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { parseRecordBlocks, type RecordBlock } from '$model';
import CollectionsView from './CollectionsView.svelte';
import {
  dealColumns,
  groupRecords,
  recordColumnCount,
  recordFieldKeys,
  recordGroupKeys,
  recordMatchesQuery
} from './records-view';

const books = parseRecordBlocks(
  [
    ':::book',
    'title: Dune',
    'genre:',
    '- scifi',
    '- classic',
    'Spice and sand.',
    ':::',
    ':::book',
    'title: Emma',
    ':::',
    ':::quote',
    'author: Ivo',
    'Be brief.',
    ':::'
  ].join('\n'),
  'n1',
  'Reading',
  1
);
const [dune, emma, quote] = books;

describe('record helpers', () => {
  it('lists every field name once in locale order', () => {
    expect(recordFieldKeys(books)).toEqual(['author', 'genre', 'title']);
  });

  it.each<[RecordBlock, string, boolean]>([
    [dune, '', true],
    [dune, '  SPICE ', true],
    [dune, 'genre scifi classic', true],
    [dune, 'reading', true],
    [emma, 'book', true],
    [quote, 'title', false],
    [quote, 'author ivo', true]
  ])('%#: matches %j: %s', (record, query, matches) => {
    expect(recordMatchesQuery(record, query)).toBe(matches);
  });

  it.each<[RecordBlock, string, string[]]>([
    [dune, 'none', ['All Records']],
    [dune, 'note', ['Reading']],
    [dune, 'genre', ['scifi', 'classic']],
    [emma, 'genre', ['No genre']],
    [quote, 'author', ['Ivo']]
  ])('%#: groups by %s', (record, groupBy, keys) => {
    expect(recordGroupKeys(record, groupBy)).toEqual(keys);
  });

  it('shows a record with two values under both groups and one without under "No …"', () => {
    expect(groupRecords([dune, emma], 'genre').map((group) => [group.key, group.records.map((r) => r.fields.title)])).toEqual([
      ['classic', ['Dune']],
      ['No genre', ['Emma']],
      ['scifi', ['Dune']]
    ]);
  });

  it.each([
    [1000, 3],
    [250, 1],
    [0, 1],
    [616, 2],
    [615, 1]
  ])('%i px hold %i columns', (width, count) => expect(recordColumnCount(width)).toBe(count));

  it('deals items to the columns in turn', () => {
    expect(dealColumns([1, 2, 3, 4, 5], 3)).toEqual([[1, 4], [2, 5], [3]]);
  });
});

describe('CollectionsView', () => {
  let view: ReturnType<typeof mount> | undefined;
  afterEach(() => {
    if (view) unmount(view);
    view = undefined;
    document.body.innerHTML = '';
  });

  function show(records: readonly RecordBlock[], selectedRecordType = 'all') {
    const props = $state({ records, selectedRecordType });
    const onOpenSource = vi.fn();
    const onStartWindowDrag = vi.fn();
    view = mount(CollectionsView, {
      target: document.body,
      props: {
        get records() {
          return props.records;
        },
        get selectedRecordType() {
          return props.selectedRecordType;
        },
        onOpenSource,
        onStartWindowDrag
      }
    });
    flushSync();
    const search = (text: string) => {
      const input = document.querySelector<HTMLInputElement>('.collections-search')!;
      input.value = text;
      input.dispatchEvent(new Event('input', { bubbles: true }));
      flushSync();
    };
    const select = () => document.querySelector<HTMLSelectElement>('select')!;
    const groupBy = (value: string) => {
      select().value = value;
      select().dispatchEvent(new Event('change', { bubbles: true }));
      flushSync();
    };
    return { props, onOpenSource, onStartWindowDrag, search, select, groupBy };
  }

  const text = (selector: string) => [...document.querySelectorAll(selector)].map((element) => element.textContent?.replace(/\s+/g, ' ').trim());

  it('shows the guide without records and the no-match text after a search', () => {
    show([]);
    expect(text('.collections-empty-guide h2')).toEqual(['Write a plaintext record anywhere in a note.']);
    expect(document.querySelector('.collections-example')?.textContent).toContain(':::quote\nauthor: K. Ivo Sandrell');
    unmount(view!);
    const { search } = show(books);
    search('nothing like it');
    expect(text('.collections-empty')).toEqual(['No records match that search.']);
  });

  it('titles the selected type with its count and shows the type on cards only for all', () => {
    const { props } = show(books, 'book');
    expect(text('.collections-title')).toEqual(['Book 2']);
    expect(document.querySelector('.record-card-type')).toBeNull();
    props.selectedRecordType = 'all';
    flushSync();
    expect(text('.collections-title')).toEqual(['All Records 3']);
    expect(text('.record-card-type')).toEqual(['book', 'book', 'quote']);
  });

  it('offers the fields of the shown records and falls back to none when one goes away', () => {
    const { select, groupBy, search } = show(books);
    expect([...select().options].map((option) => option.value)).toEqual(['none', 'note', 'author', 'genre', 'title']);
    groupBy('genre');
    expect(text('.collections-group-heading')).toEqual(['classic 1', 'No genre 2', 'scifi 1']);
    search('brief');
    expect(select().value).toBe('none');
    expect(document.querySelector('.collections-group-heading')).toBeNull();
  });

  it('opens a card at its block and starts a window drag from the title bar', () => {
    const { onOpenSource, onStartWindowDrag } = show(books);
    document.querySelectorAll<HTMLButtonElement>('.record-card')[1].click();
    expect(onOpenSource).toHaveBeenCalledWith('n1', emma.sourceFrom, emma.sourceTo);
    const bar = document.querySelector('[aria-label="Drag window"]')!;
    expect(bar.hasAttribute('data-window-drag-region')).toBe(true);
    bar.dispatchEvent(new Event('pointerdown', { bubbles: true }));
    expect(onStartWindowDrag).toHaveBeenCalledOnce();
  });
});
