import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeBridge } from '$bridge/fake';
import { noteBody } from './front-matter';
import { NativeApi } from './native-bridge';
import { normalizeNote, type PageNote, type VersionDetail } from './note';
import { Notices } from './notices.svelte';
import type { DiffLine } from './text-diff';
import { historyTexts, VersionHistory, versionToastMs, type HistoryPane, type VersionHistoryHost } from './version-history.svelte';

const noteA = 'note-a';
const noteB = 'note-b';

function text(id: string, ...lines: string[]): string {
  return `---\nid: ${id}\ntags: [work]\n---\n${lines.join('\n')}`;
}

function note(id: string, content: string): PageNote {
  return normalizeNote({ id, title: '', excerpt: '', updatedAt: 5000, tags: [], content });
}

interface StoredVersion {
  id: string;
  content: string;
}

// The version commands over an in-memory versions folder per note, as the
// native side answers them.
class FakeVersions {
  readonly byNote = new Map<string, StoredVersion[]>();
  readonly written = new Map<string, string>();

  constructor(readonly bridge: FakeBridge) {
    const summary = (version: StoredVersion) => ({
      id: version.id,
      savedAt: version.id.split('-')[0],
      title: 'T',
      excerpt: '',
      wordCount: noteBody(version.content).split(/\s+/).filter(Boolean).length
    });
    const find = (args: Record<string, unknown>) => {
      const found = this.list(String(args.id)).find((version) => version.id === args.versionId);
      if (!found) throw 'Could not read note version: No such file or directory';
      return found;
    };
    bridge
      .answer('list_note_versions', (args) => this.list(String(args.id)).map(summary))
      .answer('read_note_version', (args) => {
        const found = find(args);
        return { ...summary(found), content: found.content };
      })
      .answer('save_note_version', (args) => {
        const saved = this.save(String(args.id), String(args.content));
        return { skipped: saved === null, version: saved && summary(saved) };
      })
      .answer('restore_note_version', (args) => {
        const found = find(args);
        this.save(String(args.id), String(args.currentContent));
        this.written.set(String(args.id), found.content);
        return { id: String(args.id), title: '', excerpt: '', updatedAt: String(Date.now()), tags: [], content: found.content };
      })
      .answer('write_note_file', (args) => {
        this.written.set(String(args.id), String(args.content));
        return { id: String(args.id), title: '', excerpt: '', updatedAt: String(Date.now()), tags: [], content: String(args.content) };
      })
      .answer('note_stats', () => ({ createdAt: 1234, updatedAt: 5000 }));
  }

  /// Newest first.
  list(id: string): StoredVersion[] {
    return [...(this.byNote.get(id) ?? [])].reverse();
  }

  /// Stores a version unless it equals the newest; null when skipped.
  save(id: string, content: string): StoredVersion | null {
    const versions = this.byNote.get(id) ?? [];
    if (versions.at(-1)?.content === content) return null;
    const version = { id: String(1000 + versions.length), content };
    this.byNote.set(id, [...versions, version]);
    return version;
  }
}

// A host that records what the history asks of the panes.
class FakeHost implements VersionHistoryHost {
  readonly native: NativeApi;
  readonly panes = new Map<string, PageNote>();
  readonly log: string[] = [];
  live = new Set<string>([noteA, noteB]);
  active = 'primary';
  flushes = 0;
  history!: VersionHistory;
  readonly notices = new Notices();

  constructor(bridge: FakeBridge) {
    this.native = new NativeApi({ bridge });
  }

  async flush(): Promise<boolean> {
    this.flushes++;
    return true;
  }

  activePane(): string {
    return this.active;
  }

  readonly diffs = new Map<string, DiffLine[]>();

  showsVersions(pane: string): boolean {
    return pane === 'primary' || pane === 'secondary';
  }

  setPaneDiff(pane: string, diff: DiffLine[] | undefined): void {
    if (diff) this.diffs.set(pane, diff);
    else this.diffs.delete(pane);
  }

  paneNote(pane: string): PageNote | undefined {
    return this.panes.get(pane);
  }

  isLive(id: string): boolean {
    return this.live.has(id);
  }

  showVersionInPane(version: VersionDetail, pane: HistoryPane): void {
    this.log.push(`version ${pane} ${version.id}`);
  }

  showCurrentInPane(pane: HistoryPane): void {
    this.log.push(`current ${pane}`);
  }

  adoptRestoredNote(previousId: string, restored: PageNote, pane: HistoryPane): void {
    this.log.push(`restored ${pane} ${previousId}`);
    this.panes.set(pane, restored);
    if (pane === 'primary') this.history.primaryNoteOpened();
    else this.history.paneChanged(pane);
  }

  adoptCopiedNote(copy: PageNote, pane: HistoryPane): void {
    this.log.push(`copied ${pane} ${copy.id}`);
    this.panes.set(pane, copy);
    this.live.add(copy.id);
    if (pane === 'primary') this.history.primaryNoteOpened();
    else this.history.paneChanged(pane);
  }
}

const wait = (ms = 0) => vi.advanceTimersByTimeAsync(ms);

// Note A in the primary pane with versions v1 ("one two"), v2 ("one three"),
// and the current text "one three four"; note B in the secondary pane.
function setup() {
  const bridge = new FakeBridge();
  const versions = new FakeVersions(bridge);
  versions.save(noteA, text(noteA, 'one two'));
  versions.save(noteA, text(noteA, 'one three'));
  const host = new FakeHost(bridge);
  host.panes.set('primary', note(noteA, text(noteA, 'one three four')));
  host.panes.set('secondary', note(noteB, text(noteB, 'bee')));
  const history = new VersionHistory(host);
  host.history = history;
  return { bridge, versions, host, history };
}

const diffText = (host: FakeHost, pane: HistoryPane = 'primary') =>
  host.diffs.get(pane)?.map((line) => `${line.type} ${line.text}`);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_700_000_000_000);
});
afterEach(() => vi.useRealTimers());

describe('opening and closing the panel', () => {
  it('lists the versions, learns the creation time and compares the newest version with the current text', async () => {
    const { history, host } = setup();
    await history.toggleHistory();
    expect(history.historyOpen).toBe(true);
    expect(history.historyLoading).toBe(false);
    expect(history.noteVersions.map((version) => version.id)).toEqual(['1001', '1000']);
    expect(history.historyNoteCreatedAt).toBe(1234);
    expect(diffText(host)).toEqual(['removed one three', 'added one three four']);
    expect(history.historyCurrent).toMatchObject({ wordCount: 3, wordDelta: 1, updatedAt: 5000 });
    expect(host.log).toEqual(['current primary']);

    await history.loadVersion('1000');
    await history.toggleHistory('primary');
    expect(history.historyOpen).toBe(false);
    expect(history.selectedVersionId).toBe('');
    expect(host.diffs.get('primary')).toBeUndefined();
    expect(host.log.at(-1)).toBe('current primary');
  });

  it('gives the pane it leaves its current text back when the panel moves to another pane', async () => {
    const { history, host } = setup();
    await history.toggleHistory('primary');
    await history.loadVersion('1001');
    await history.toggleHistory('secondary');
    expect(history.historyPane).toBe('secondary');
    expect(history.historyOpen).toBe(true);
    expect(host.diffs.get('primary')).toBeUndefined();
    expect(history.selectedVersion).toBeUndefined();
    expect(host.log).toContain('current primary');
    expect(history.noteVersions).toEqual([]);
  });

  it('reloads the list after a save of its note, also when the save ran while a version loaded', async () => {
    const { history, host, versions, bridge } = setup();
    await history.toggleHistory();
    await history.loadVersion('1001');
    host.flush = async () => {
      versions.save(noteA, text(noteA, 'saved meanwhile'));
      history.noteSaved(noteA);
      return true;
    };
    await history.loadHistory(noteA);
    await wait();
    expect(history.historyLoading).toBe(false);
    expect(history.selectedVersionId).toBe('1001');
    expect(history.noteVersions.map((version) => version.id)).toEqual(['1002', '1001', '1000']);
    history.noteSaved(noteB);
    await history.toggleHistory();
    history.noteSaved(noteA);
    expect(bridge.callsOf('list_note_versions')).toHaveLength(3);
  });

  it('closes when the secondary pane opens another note, and gives it its text back when the primary pane does', async () => {
    const { history, host } = setup();
    host.panes.set('secondary', note(noteA, text(noteA, 'one three four')));
    await history.toggleHistory('secondary');
    await history.loadVersion('1000');
    history.paneChanged('secondary');
    expect(history.historyOpen).toBe(false);
    expect(history.selectedVersionId).toBe('');
    expect(host.diffs.get('secondary')).toBeUndefined();

    await history.toggleHistory('secondary');
    await history.loadVersion('1000');
    history.primaryNoteOpened();
    expect(history.historyOpen).toBe(false);
    expect(host.diffs.get('secondary')).toBeUndefined();
    expect(host.log.at(-1)).toBe('current secondary');
  });

  it('does nothing for an extra pane', async () => {
    const { history, bridge } = setup();
    await history.toggleHistory('split-3');
    expect(history.historyOpen).toBe(false);
    expect(bridge.calls).toEqual([]);
  });

  it('shows the list error and keeps the panel open; the next load clears it', async () => {
    const { history, bridge } = setup();
    bridge.fail('list_note_versions', 'Could not read note versions: Input/output error');
    await history.toggleHistory();
    expect(history.historyError).toBe('Could not read note versions: Input/output error');
    expect(history.historyLoading).toBe(false);
    bridge.answer('list_note_versions', []);
    await history.loadHistory(noteA);
    expect(history.historyError).toBe('');
  });

  it('closes when a note opens in the primary pane, and a late answer changes nothing', async () => {
    const { history, bridge, host } = setup();
    const held = bridge.hold('list_note_versions');
    const loading = history.toggleHistory();
    await held.arrived;
    host.panes.set('primary', note(noteB, text(noteB, 'bee')));
    history.primaryNoteOpened();
    held.release();
    await loading;
    expect(history.historyOpen).toBe(false);
    expect(history.historyLoading).toBe(false);
    expect(history.noteVersions).toEqual([]);
    expect(host.log).toEqual([]);
  });
});

describe('showing a version', () => {
  it('shows the version read-only with what changed since the next older one', async () => {
    const { history, host } = setup();
    await history.toggleHistory();
    await history.loadVersion('1001');
    expect(history.selectedVersionId).toBe('1001');
    expect(history.selectedVersion?.content).toBe(text(noteA, 'one three'));
    expect(diffText(host)).toEqual(['removed one two', 'added one three']);
    expect(host.diffs.get('primary')?.[1].parts).toEqual([
      { text: 'one ', changed: false },
      { text: 'three', changed: true }
    ]);
    expect(host.log.at(-1)).toBe('version primary 1001');
    expect(host.flushes).toBeGreaterThan(0);
  });

  it('shows the oldest version, or one whose older neighbour cannot be read, as all added', async () => {
    const { history, bridge, host } = setup();
    await history.toggleHistory();
    await history.loadVersion('1000');
    expect(diffText(host)).toEqual(['added one two']);

    bridge.answer('read_note_version', (args: Record<string, unknown>) => {
      if (args.versionId === '1000') throw 'Could not read note version: Permission denied';
      return { id: '1001', savedAt: '1001', title: 'T', excerpt: '', wordCount: 2, content: text(noteA, 'a', 'b') };
    });
    await history.loadVersion('1001');
    expect(diffText(host)).toEqual(['added a', 'added b']);
    expect(history.historyError).toBe('');
  });

  it('keeps everything as it was when the version cannot be read', async () => {
    const { history, host } = setup();
    await history.toggleHistory();
    await history.loadVersion('1001');
    const shown = host.log.length;
    await history.loadVersion('gone');
    expect(history.historyError).toBe('Could not read note version: No such file or directory');
    expect(history.selectedVersionId).toBe('1001');
    expect(host.log).toHaveLength(shown);
  });

  it('applies only the version chosen last when answers arrive out of order', async () => {
    const { history, bridge, host } = setup();
    await history.toggleHistory();
    const first = bridge.hold('read_note_version');
    const loadingFirst = history.loadVersion('1000');
    await first.arrived;
    await history.loadVersion('1001');
    first.release();
    await loadingFirst;
    expect(history.selectedVersionId).toBe('1001');
    expect(host.log.filter((entry) => entry.startsWith('version'))).toEqual(['version primary 1001']);
  });

  it('reselects a version that is still listed when the list reloads', async () => {
    const { history, host } = setup();
    await history.toggleHistory();
    await history.loadVersion('1000');
    await history.loadHistory(noteA);
    expect(history.selectedVersionId).toBe('1000');
    expect(host.log.at(-1)).toBe('version primary 1000');
  });

  it('has no diff of the current text for a note that is not live', async () => {
    const { history, host } = setup();
    host.live.delete(noteA);
    await history.toggleHistory();
    expect(host.diffs.get('primary')).toBeUndefined();
    expect(history.noteVersions).toHaveLength(2);
  });
});

describe('saving a version by hand', () => {
  it('says whether anything was saved, with a notice that goes after 2,300 ms', async () => {
    const { history, versions, host } = setup();
    await history.saveCurrentVersion();
    expect(versions.list(noteA)).toHaveLength(3);
    expect(history.historyMessage).toBe(historyTexts.saved);
    expect(history.versionToastMessage).toBe('Version saved');
    expect(history.versionToastKey).toBe(1);

    await wait(versionToastMs - 100);
    await history.saveCurrentVersion();
    expect(history.historyMessage).toBe('No changes since the latest version.');
    expect(history.versionToastMessage).toBe('No changes to save');
    expect(history.versionToastKey).toBe(2);
    await wait(versionToastMs - 1);
    expect(history.versionToastMessage).toBe('No changes to save');
    await wait(1);
    expect(history.versionToastMessage).toBe('');
    expect(host.log).toEqual([]);
  });

  it('reloads the open panel, and the notice opens the panel for its pane', async () => {
    const { history, bridge, host } = setup();
    host.active = 'secondary';
    await history.saveCurrentVersion();
    expect(history.historyPane).toBe('secondary');
    await history.openHistoryFromVersionToast();
    expect(history.versionToastMessage).toBe('');
    expect(history.historyOpen).toBe(true);
    expect(history.noteVersions.map((version) => version.id)).toEqual(['1000']);

    await history.saveCurrentVersion();
    expect(bridge.callsOf('list_note_versions')).toHaveLength(2);
    expect(history.historyMessage).toBe(historyTexts.unchanged);
    // Clicking the notice while the panel is open for its pane closes it.
    await history.openHistoryFromVersionToast();
    expect(history.historyOpen).toBe(false);
  });

  it('saves the note of an extra pane without moving the panel there', async () => {
    const { history, host, versions } = setup();
    host.active = 'split-3';
    host.panes.set('split-3', note(noteB, text(noteB, 'extra')));
    await history.saveCurrentVersion();
    expect(versions.list(noteB).map((version) => version.content)).toEqual([text(noteB, 'extra')]);
    expect(history.versionToastMessage).toBe('Version saved');
    expect(history.historyPane).toBe('primary');
    await history.openHistoryFromVersionToast();
    expect(history.historyOpen).toBe(false);
  });

  it.each<[string, boolean, string[]]>([
    ['with the panel closed the failure is a notice', false, ['Could not save note version: No space left on device']],
    ['with the panel open the panel shows it alone', true, []]
  ])('shows the error text and no success toast when the save fails: %s', async (_name, open, notices) => {
    const { history, host, bridge } = setup();
    if (open) await history.toggleHistory();
    bridge.fail('save_note_version', 'Could not save note version: No space left on device');
    await history.saveCurrentVersion();
    expect(history.historyError).toBe('Could not save note version: No space left on device');
    expect(history.versionToastMessage).toBe('');
    expect(host.notices.shown.map((notice) => notice.text)).toEqual(notices);
  });
});

describe('restoring and copying a version', () => {
  it('restores the selected version over the current text, keeping that text as a version', async () => {
    const { history, bridge, versions, host } = setup();
    host.panes.set('secondary', note(noteA, text(noteA, 'one three four')));
    await history.toggleHistory('secondary');
    await history.loadVersion('1000');
    await history.restoreSelectedVersion();
    expect(bridge.callsOf('restore_note_version')[0].args).toEqual({
      id: noteA,
      versionId: '1000',
      currentContent: text(noteA, 'one three four')
    });
    expect(versions.written.get(noteA)).toBe(text(noteA, 'one two'));
    expect(host.log).toContain(`restored secondary ${noteA}`);
    expect(history.historyMessage).toBe('Version restored.');
    expect(history.historyOpen).toBe(true);
    expect(history.selectedVersionId).toBe('');
    expect(history.noteVersions.map((version) => version.id)).toEqual(['1002', '1001', '1000']);
    expect(host.log.at(-1)).toBe('current secondary');
  });

  it('closes the panel after a restore in the primary pane', async () => {
    const { history, host } = setup();
    await history.toggleHistory();
    await history.loadVersion('1000');
    await history.restoreSelectedVersion();
    expect(host.log).toContain(`restored primary ${noteA}`);
    expect(history.historyOpen).toBe(false);
    expect(history.historyMessage).toBe('');
  });

  it('shows the error and changes nothing when the restore fails', async () => {
    const { history, bridge, host } = setup();
    bridge.fail('restore_note_version', 'Could not read version content: No such file or directory');
    await history.toggleHistory();
    await history.loadVersion('1000');
    await history.restoreSelectedVersion();
    expect(history.historyError).toBe('Could not read version content: No such file or directory');
    expect(history.selectedVersionId).toBe('1000');
    expect(host.log.some((entry) => entry.startsWith('restored'))).toBe(false);
  });

  it('copies the selected version into a new note named by its own id', async () => {
    const { history, bridge, versions, host } = setup();
    await history.toggleHistory();
    await history.loadVersion('1000');
    await history.copySelectedVersionAsNewNote();
    const id = `copy-${Date.now()}`;
    expect(bridge.callsOf('write_note_file')[0].args).toEqual({
      id,
      content: `---\nid: ${id}\ntags: [work]\n---\none two`
    });
    expect(versions.written.has(noteA)).toBe(false);
    expect(host.log).toContain(`copied primary ${id}`);
    expect(history.historyOpen).toBe(false);
  });

  it('reads the version again when the selection has no detail, and shows a failing write', async () => {
    const { history, bridge } = setup();
    history.selectedVersionId = '1001';
    bridge.fail('write_note_file', 'Could not write note file: Read-only file system');
    await history.copySelectedVersionAsNewNote();
    expect(bridge.callsOf('read_note_version')[0].args).toEqual({ id: noteA, versionId: '1001' });
    expect(history.historyError).toBe('Could not write note file: Read-only file system');
    expect(history.historyMessage).toBe('');
  });

  it('does nothing without a selected version', async () => {
    const { history, bridge } = setup();
    await history.restoreSelectedVersion();
    await history.copySelectedVersionAsNewNote();
    expect(bridge.calls).toEqual([]);
  });

  it('offers neither restore nor copy for a version of an archived or deleted note, and neither writes', async () => {
    const { history, bridge, versions, host } = setup();
    await history.toggleHistory();
    await history.loadVersion('1000');
    expect(history.canUseSelectedVersion).toBe(true);
    host.live.delete(noteA);
    expect(history.canUseSelectedVersion).toBe(false);
    await history.restoreSelectedVersion();
    await history.copySelectedVersionAsNewNote();
    expect(bridge.callsOf('restore_note_version')).toEqual([]);
    expect(bridge.callsOf('write_note_file')).toEqual([]);
    expect(versions.written.size).toBe(0);
    expect(history.selectedVersionId).toBe('1000');
    expect(host.log.some((entry) => entry.startsWith('restored') || entry.startsWith('copied'))).toBe(false);
  });

  it('does not write when the note leaves the live list while its typed text is stored first', async () => {
    const { history, bridge, host } = setup();
    await history.toggleHistory();
    await history.loadVersion('1000');
    host.flush = async () => {
      host.live.delete(noteA);
      return true;
    };
    await history.restoreSelectedVersion();
    await history.copySelectedVersionAsNewNote();
    expect(bridge.callsOf('restore_note_version')).toEqual([]);
    expect(bridge.callsOf('write_note_file')).toEqual([]);
  });
});

describe('late answers', () => {
  it.each([
    { case: 'a list of the note the pane showed before', start: (history: VersionHistory) => history.loadHistory(noteA) },
    { case: 'a reload that a newer list load overtook', start: (history: VersionHistory) => history.reloadVersions(noteA) }
  ])('$case changes nothing', async ({ start }) => {
    const { history, host, bridge, versions } = setup();
    versions.save(noteB, text(noteB, 'bee one'));
    history.historyOpen = true;
    const held = bridge.hold('list_note_versions');
    const late = start(history);
    await held.arrived;
    host.panes.set('primary', note(noteB, text(noteB, 'bee')));
    await history.loadHistory(noteB);
    held.release();
    await late;
    expect(history.noteVersions.map((version) => version.id)).toEqual(['1000']);
    expect(history.historyLoading).toBe(false);
    expect(history.historyError).toBe('');
  });
});

describe('historyCurrent', () => {
  it('falls back to "Untitled", the derived excerpt and now without a note, and has no delta without versions', () => {
    const { history, host } = setup();
    host.panes.delete('primary');
    expect(history.historyCurrent).toEqual({
      title: 'Untitled',
      excerpt: 'No additional text',
      updatedAt: Date.now(),
      wordCount: 0
    });
  });
});
