import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteText, workspaceHarness } from '$model/testing/workspace-harness';
import type { DiffLine } from '$model/text-diff';
import VersionBars from './VersionBars.svelte';
import VersionComparison from './VersionComparison.svelte';
import VersionToast from './VersionToast.svelte';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';
const archivedId = '0190a000-0000-7000-8000-00000000000c';
const now = Date.UTC(2026, 4, 19, 21, 0);
const savedAt = Date.UTC(2026, 4, 19, 9, 42);

let mounted: ReturnType<typeof mount>[] = [];

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(now);
});

afterEach(() => {
  for (const each of mounted) unmount(each);
  mounted = [];
  document.body.innerHTML = '';
  vi.useRealTimers();
});

const texts = (selector: string) => [...document.querySelectorAll(selector)].map((element) => element.textContent);

async function setup() {
  const harness = await workspaceHarness({
    seed: (disk) => {
      disk.seed('Alpha', noteText(idA, [], '# Alpha'), { mtime: 3000 });
      disk.seed('Beta', noteText(idB, [], '# Beta'), { mtime: 2000 });
      disk.seed('Old', noteText(archivedId, [], '# Old'), { mtime: Date.UTC(2026, 4, 17, 14, 5), folder: 'archived' });
    },
    before: (bridge) =>
      bridge
        .answer('list_note_versions', [{ id: 'v1', savedAt: String(savedAt), title: 'Alpha', excerpt: '', wordCount: 1 }])
        .answer('read_note_version', (args) => ({
          id: 'v1',
          savedAt: String(savedAt),
          title: 'Alpha',
          excerpt: '',
          wordCount: 1,
          content: `---\nid: ${String(args.id)}\ntags: []\n---\n# Before`
        }))
        .answer('note_stats', { createdAt: 1, updatedAt: 2 })
        .answer('save_note_version', { skipped: false, version: null })
  });
  const click = async (element: Element | null) => {
    (element as HTMLElement).click();
    await harness.wait();
    flushSync();
  };
  return { ...harness, click };
}

describe('VersionToast', () => {
  it('appears after a hand-made save, is made anew for the next one and goes after 2.3 s', async () => {
    const { store, wait } = await setup();
    mounted.push(mount(VersionToast, { target: document.body, props: { history: store.history } }));
    await store.history.saveCurrentVersion('primary');
    flushSync();
    const first = document.querySelector('button.version-toast')!;
    expect(first.textContent?.trim()).toBe('Version saved');
    expect(first.getAttribute('aria-live')).toBe('polite');
    await wait(1000);
    await store.history.saveCurrentVersion('primary');
    flushSync();
    const second = document.querySelector('button.version-toast')!;
    expect(second).not.toBe(first);
    await wait(2299);
    flushSync();
    expect(document.querySelector('.version-toast')).not.toBeNull();
    await wait(1);
    flushSync();
    expect(document.querySelector('.version-toast')).toBeNull();
  });

  it('opens the history of its pane on a click and goes at once; a second click closes the panel again', async () => {
    const { store, click } = await setup();
    mounted.push(mount(VersionToast, { target: document.body, props: { history: store.history } }));
    await store.history.saveCurrentVersion('primary');
    flushSync();
    await click(document.querySelector('.version-toast'));
    expect(document.querySelector('.version-toast')).toBeNull();
    expect(store.history.historyOpen).toBe(true);
    expect(store.history.historyPane).toBe('primary');

    await store.history.saveCurrentVersion();
    flushSync();
    await click(document.querySelector('.version-toast'));
    expect(store.history.historyOpen).toBe(false);
  });
});

describe('VersionBars', () => {
  it('shows the saved-version bar while the primary pane shows a version, and restores it', async () => {
    const { store, bridge, click } = await setup();
    mounted.push(mount(VersionBars, { target: document.body, props: { store, pane: 'primary' } }));
    await store.history.toggleHistory('primary');
    await store.history.loadVersion('v1');
    flushSync();
    expect(texts('.version-preview-label')).toEqual(['Viewing saved version from May 19, 9:42 AM']);
    bridge.answer('restore_note_version', { id: idA, title: 'Before', excerpt: '', updatedAt: String(now), tags: [], content: `---\nid: ${idA}\ntags: []\n---\n# Before` });
    await click(document.querySelector('.version-preview-restore'));
    expect(bridge.callsOf('restore_note_version').map((call) => call.args.versionId)).toEqual(['v1']);
    expect(document.querySelector('.version-preview-bar')).toBeNull();
  });

  it('shows the read-only bar with the archive time of the primary note, whichever pane the panel served last', async () => {
    const { store, bridge, click } = await setup();
    await store.panes.splitRight();
    mounted.push(mount(VersionBars, { target: document.body, props: { store, pane: 'primary' } }));
    mounted.push(mount(VersionBars, { target: document.body, props: { store, pane: 'secondary' } }));
    await store.history.toggleHistory('secondary');
    await store.history.loadVersion('v1');
    store.panes.open('primary', store.library.archivedNotes[0]);
    flushSync();
    expect(texts('.read-only-bar .version-preview-label')).toEqual(['Note archived on May 17, 2:05 PM']);
    await click(document.querySelector('.read-only-bar .version-preview-restore'));
    expect(bridge.callsOf('restore_archived_note').map((call) => call.args.id)).toEqual([archivedId]);
    expect(document.querySelector('.read-only-bar')).toBeNull();
  });
});

describe('VersionComparison', () => {
  function show(diff: DiffLine[], label = 'Version diff') {
    mounted.push(mount(VersionComparison, { target: document.body, props: { diff, label } }));
    flushSync();
    return document.querySelector('.version-diff')!;
  }

  it('says so when nothing changed', () => {
    expect(show([]).textContent?.trim()).toBe('No changes from the previous version.');
  });

  it('draws one row per line with its marker, changed parts and empty lines as a space', () => {
    const view = show(
      [
        { type: 'context', text: '# Title' },
        { type: 'context', text: '' },
        { type: 'removed', text: 'old words', parts: [{ text: 'old', changed: true }, { text: ' words', changed: false }] },
        { type: 'added', text: 'new words', parts: [{ text: 'new', changed: true }, { text: ' words', changed: false }] },
        { type: 'added', text: 'plain' }
      ],
      'Second editor version diff'
    );
    expect(view.getAttribute('aria-label')).toBe('Second editor version diff');
    const rows = [...view.querySelectorAll('.diff-line')];
    expect(rows.map((row) => row.className.replace(/\s*svelte-\S+/g, ''))).toEqual([
      'diff-line diff-context',
      'diff-line diff-context',
      'diff-line diff-removed',
      'diff-line diff-added',
      'diff-line diff-added'
    ]);
    expect(rows.map((row) => row.querySelector('.diff-marker')!.textContent)).toEqual(['', '', '−', '+', '+']);
    expect(rows.every((row) => row.querySelector('.diff-marker')!.getAttribute('aria-hidden') === 'true')).toBe(true);
    expect(rows.map((row) => row.querySelector('.diff-text')!.textContent)).toEqual(['# Title', ' ', 'old words', 'new words', 'plain']);
    expect([...view.querySelectorAll('.diff-part.changed')].map((part) => part.textContent)).toEqual(['old', 'new']);
    expect(view.querySelectorAll('.diff-part').length).toBe(4);
  });

  // Keys typed while the comparison shows never reach the hidden editor: the
  // comparison takes the focus from it, and gives it back when it closes.
  it.each([
    ['the hidden editor', true, true],
    ['another control', false, false]
  ])('takes the focus from %s: %s', (_what, fromEditor, takes) => {
    const editor = document.createElement('div');
    editor.tabIndex = 0;
    const other = document.createElement('button');
    document.body.append(editor, other);
    (fromEditor ? editor : other).focus();
    const onleave = vi.fn(() => editor.focus());
    const component = mount(VersionComparison, {
      target: document.body,
      props: { diff: [], label: 'Version diff', takesFocusFrom: editor, onleave }
    });
    flushSync();
    expect(document.activeElement?.classList.contains('version-diff')).toBe(takes);
    unmount(component);
    flushSync();
    return Promise.resolve().then(() => {
      expect(onleave).toHaveBeenCalledTimes(takes ? 1 : 0);
      editor.remove();
      other.remove();
    });
  });
});
