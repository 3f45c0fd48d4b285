import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteText, workspaceHarness, type Harness } from '$model/testing/workspace-harness';
import HistoryPanel from './HistoryPanel.svelte';

const idA = '0190a000-0000-7000-8000-00000000000a';
// Tuesday, May 19 2026, 21:00 UTC.
const now = Date.UTC(2026, 4, 19, 21, 0);
const created = Date.UTC(2026, 4, 1, 8, 5);

interface Version {
  id: string;
  savedAt: number;
  wordCount: number;
  excerpt: string;
}

// Newest first.
const versions: Version[] = [
  { id: 'v4', savedAt: now - 30_000, wordCount: 10, excerpt: 'fourth' },
  { id: 'v3', savedAt: now - 45 * 60_000, wordCount: 10, excerpt: 'third' },
  { id: 'v2', savedAt: now - 150 * 60_000, wordCount: 5, excerpt: 'second' },
  { id: 'v1', savedAt: Date.UTC(2026, 4, 18, 22, 0), wordCount: 17, excerpt: 'first' }
];

const summary = (version: Version) => ({ ...version, savedAt: String(version.savedAt), title: 'Alpha' });

let panel: ReturnType<typeof mount> | undefined;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(now);
});

afterEach(() => {
  if (panel) unmount(panel);
  panel = undefined;
  document.body.innerHTML = '';
  vi.useRealTimers();
});

async function open(listed: Version[] = versions, options: { statsFail?: boolean; before?: Harness['bridge'] extends infer B ? (bridge: B) => void : never } = {}) {
  const harness = await workspaceHarness({
    seed: (disk) => disk.seed('Alpha', noteText(idA, [], '# Alpha', '', 'first'), { mtime: now - 1000 }),
    before: (bridge) => {
      bridge
        .answer('list_note_versions', () => listed.map(summary))
        .answer('read_note_version', (args) => {
          const found = listed.find((version) => version.id === args.versionId)!;
          return { ...summary(found), content: `---\nid: ${idA}\ntags: []\n---\n# Alpha ${found.id}` };
        })
        .answer('note_stats', { createdAt: created, updatedAt: now });
      if (options.statsFail) bridge.fail('note_stats', 'Could not read note stats');
      options.before?.(bridge);
    }
  });
  panel = mount(HistoryPanel, { target: document.body, props: { history: harness.store.history, isIOS: false } });
  await harness.store.history.toggleHistory('primary');
  await harness.wait();
  flushSync();
  return harness;
}

const panelElement = () => document.querySelector('aside.history-panel');
const texts = (selector: string) => [...document.querySelectorAll(selector)].map((element) => element.textContent?.trim());
const click = async (harness: Harness, element: Element | null) => {
  (element as HTMLElement).click();
  await harness.wait();
  flushSync();
};

describe('timeline', () => {
  it('lists the current text, every version newest first and the creation time', async () => {
    await open();
    expect(panelElement()?.getAttribute('aria-label')).toBe('Version history');
    expect(texts('.history-header h2')).toEqual(['4 versions']);
    const now = document.querySelector('.timeline-item.now .history-version.current')!;
    expect(now.classList.contains('active')).toBe(true);
    expect(now.textContent).toContain('Now');
    expect(texts('.timeline-item.now .history-pill')).toEqual(['Current']);
    // "# Alpha first": three words against the newest version's ten.
    expect(texts('.timeline-item.now .history-version-meta')).toEqual(['3w -7']);
    expect(document.querySelector('.timeline-item.now .history-delta')?.classList.contains('negative')).toBe(true);
    expect(texts('article.history-version .history-version-top strong')).toEqual(['Just now', '45 min ago', '3h ago', 'Yesterday']);
    expect(texts('article.history-version .history-version-meta')).toEqual(['10w', '10w +5', '5w -12', '17w']);
    expect(texts('article.history-version .history-version-excerpt')).toEqual(['fourth', 'third', 'second', 'first']);
    const firstTime = document.querySelector('article.history-version time')!;
    expect(firstTime.getAttribute('datetime')).toBe(new Date(versions[0].savedAt).toISOString());
    expect(firstTime.textContent).toBe('Tue, May 19, 8:59 PM');
    expect(texts('.timeline-item.created')).toEqual(['Created Fri, May 1, 8:05 AM']);
    expect(document.querySelector('.history-timeline')?.getAttribute('aria-label')).toBe('Saved versions');
  });

  it.each<[string, Version[], boolean, string[], string | null]>([
    ['no versions, creation known', [], false, ['0 versions'], 'Created'],
    ['no versions, creation unknown', [], true, ['0 versions'], null],
    ['one version', [versions[0]], false, ['1 version'], 'Created']
  ])('%s', async (_name, listed, statsFail, heading, createdText) => {
    await open(listed, { statsFail });
    expect(texts('.history-header h2')).toEqual(heading);
    expect(texts('.history-empty')).toEqual(listed.length === 0 ? ['No saved versions yet.'] : []);
    expect(document.querySelector('.timeline-item.created strong')?.textContent ?? null).toBe(createdText);
    // Without a version there is nothing to compare with.
    if (listed.length === 0) expect(document.querySelector('.timeline-item.now .history-delta')).toBeNull();
  });

  it('shows "Loading history…" while the list is on its way', async () => {
    let held: ReturnType<Harness['bridge']['hold']> | undefined;
    const harness = await workspaceHarness({ seed: (disk) => disk.seed('Alpha', noteText(idA, [], '# Alpha')) });
    harness.bridge.answer('list_note_versions', []);
    held = harness.bridge.hold('list_note_versions');
    panel = mount(HistoryPanel, { target: document.body, props: { history: harness.store.history, isIOS: false } });
    void harness.store.history.toggleHistory('primary');
    await harness.wait();
    flushSync();
    expect(texts('.history-timeline')).toEqual(['Loading history…']);
    held.resolve([]);
    await harness.wait();
    flushSync();
    expect(texts('.history-empty')).toEqual(['No saved versions yet.']);
  });

  it('is absent while the history is closed', async () => {
    const harness = await open();
    await click(harness, document.querySelector('.history-close-button'));
    await harness.wait(200);
    flushSync();
    expect(harness.store.history.historyOpen).toBe(false);
    expect(panelElement()).toBeNull();
  });
});

describe('controls', () => {
  it('selects a version, then restores it or copies it as a new note', async () => {
    const harness = await open();
    await click(harness, document.querySelectorAll('.history-version-select')[1]);
    const articles = [...document.querySelectorAll('article.history-version')];
    expect(articles.map((article) => article.classList.contains('active'))).toEqual([false, true, false, false]);
    expect(document.querySelector('.history-version.current')?.classList.contains('active')).toBe(false);
    expect(texts('article.history-version.active .history-version-actions button')).toEqual(['Restore', 'Copy as New']);

    await click(harness, document.querySelector('.copy-version-card-button'));
    const copy = harness.bridge.callsOf('write_note_file').at(-1)!;
    expect(String(copy.args.id)).toMatch(/^copy-\d+$/);
    expect(String(copy.args.content)).toContain('# Alpha v3');

    harness.store.panes.open('primary', harness.store.library.notes.find((note) => note.id === idA)!);
    await harness.store.history.toggleHistory('primary');
    await harness.wait();
    flushSync();
    await click(harness, document.querySelectorAll('.history-version-select')[2]);
    harness.bridge.answer('restore_note_version', (args) => ({
      id: idA,
      title: 'Alpha',
      excerpt: '',
      updatedAt: String(now),
      tags: [],
      content: `---\nid: ${idA}\ntags: []\n---\n# Alpha ${String(args.versionId)}`
    }));
    await click(harness, document.querySelector('.restore-version-card-button'));
    expect(harness.bridge.callsOf('restore_note_version').map((call) => call.args.versionId)).toEqual(['v2']);
    // The restored note opens in the primary pane, which closes the panel.
    expect(harness.store.history.historyOpen).toBe(false);
    expect(harness.store.panes.paneNote('primary')?.content).toContain('# Alpha v2');
  });

  it('goes back to the current text from the "Now" item', async () => {
    const harness = await open();
    await click(harness, document.querySelectorAll('.history-version-select')[0]);
    expect(harness.store.history.selectedVersionId).toBe('v4');
    await click(harness, document.querySelector('.history-version.current'));
    expect(harness.store.history.selectedVersionId).toBe('');
    expect(document.querySelector('.history-version.current')?.classList.contains('active')).toBe(true);
  });

  it('saves a version of the history pane\'s note and shows the message; a failure shows as an error', async () => {
    const harness = await open();
    harness.bridge.answer('save_note_version', { skipped: false, version: null });
    const save = document.querySelector('.save-version-button')!;
    expect(save.textContent).toContain('Save a Version');
    const chip = save.querySelector('.history-key-chip')!;
    expect(chip.textContent).toBe('Ctrl+Shift+S');
    expect(chip.getAttribute('aria-label')).toBe('Keyboard shortcut Control Shift S');
    await click(harness, save);
    expect(harness.bridge.callsOf('save_note_version').map((call) => call.args.id)).toEqual([idA]);
    expect(texts('.history-banner')).toEqual(['Version saved.']);
    expect(document.querySelector('.history-banner')?.classList.contains('error')).toBe(false);

    harness.bridge.fail('save_note_version', 'Could not save note version: No space left on device');
    await click(harness, save);
    const banner = document.querySelector('.history-banner')!;
    expect(banner.textContent).toBe('Could not save note version: No space left on device');
    expect(banner.classList.contains('error')).toBe(true);
  });

  it('hides the close button on the iOS path', async () => {
    const harness = await workspaceHarness({ seed: (disk) => disk.seed('Alpha', noteText(idA, [], '# Alpha')) });
    harness.bridge.answer('list_note_versions', []);
    panel = mount(HistoryPanel, { target: document.body, props: { history: harness.store.history, isIOS: true } });
    await harness.store.history.toggleHistory('primary');
    flushSync();
    expect(panelElement()).not.toBeNull();
    expect(document.querySelector('.history-close-button')).toBeNull();
  });
});
