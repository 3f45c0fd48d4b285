// The real window with its process in reach: the application runs under a
// small stand-in (recorded_app.sh) that lets the test find its process, send
// it signals, find its web process and read its exit status.
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { appBinary, waitUntil } from './app_driver.mjs';
import { RealWindow, bodyOf, noteFiles } from './real_keys.mjs';
import { xdotool } from './x_input.mjs';
import { LiveApp } from './use_app.mjs';

const recorder = join(import.meta.dirname, 'recorded_app.sh');

function readText(path) {
  try {
    return readFileSync(path, 'utf8').trim();
  } catch {
    return undefined;
  }
}

/// The pids of the processes whose parent is `pid`.
export function childPids(pid) {
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readText(`/proc/${name}/stat`);
    // pid (comm) state ppid ...: the command may hold spaces and brackets.
    const fields = stat?.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (fields && Number(fields[1]) === pid) pids.push(Number(name));
  }
  return pids;
}

/// The command name of a process ('' once it is gone).
export function commandOf(pid) {
  return readText(`/proc/${pid}/comm`) ?? '';
}

export class RecordedWindow extends RealWindow {
  /// Starts the application under WebKitWebDriver on a fresh HOME and waits
  /// for its ready page and visible window. `env` and `prepare` are those of
  /// RealWindow.start; `args` adds to the command line.
  static async start({ env = {}, prepare, args = [] } = {}) {
    const record = mkdtempSync(join(tmpdir(), 'solvane-record-'));
    const app = await LiveApp.start({
      env: { ...env, SOLVANE_RECORD: record, SOLVANE_RECORDED_APP: appBinary },
      notes: prepare,
      args,
      binary: recorder
    });
    const window = new RecordedWindow(app, record);
    try {
      await window.waitForBoot();
      return window;
    } catch (error) {
      await window.stop();
      throw error;
    }
  }

  constructor(app, record) {
    super(app);
    this.record = record;
  }

  /// The application's pid.
  pid() {
    const shell = Number(readText(join(this.record, 'pid')));
    const [pid] = shell ? childPids(shell) : [];
    if (!pid) throw new Error('the application process is not running');
    return pid;
  }

  /// The pid of the web process that shows the page, once there is one.
  async webProcessPid() {
    let found;
    await waitUntil(() => (found = childPids(this.pid()).find((pid) => commandOf(pid).startsWith('WebKitWebProces'))), {
      what: 'the web process'
    });
    return found;
  }

  /// Waits until the application has ended; answers its exit status.
  async exitStatus(timeoutMs = 30000) {
    let status;
    await waitUntil(() => (status = readText(join(this.record, 'status'))) !== undefined, {
      timeoutMs,
      what: 'the application to end'
    });
    return Number(status);
  }

  async stop() {
    await super.stop();
    rmSync(this.record, { recursive: true, force: true });
  }
}

/// Types `typed` at the end of the open note at 20 ms a key.
export async function typeAtEnd(w, typed) {
  w.key('ctrl+End');
  w.type(typed, 20);
}

/// The note file whose body ends with `typed`, if any.
export const storedWith = (w, typed) => w.files().find((file) => bodyOf(file.text).endsWith(typed));

/// Types words at the end of the open note of the window until one reaches
/// the disk (keys typed before the page is ready are lost); answers the file.
export async function typeUntilStored(folder, windowId, word) {
  for (let attempt = 1; attempt <= 20; attempt++) {
    const typed = ` ${word}${attempt}`;
    xdotool('windowactivate', '--sync', windowId);
    xdotool('key', 'ctrl+End');
    xdotool('type', '--delay', '20', '--', typed);
    const stored = await waitUntil(() => noteFiles(folder).some((file) => bodyOf(file.text).endsWith(typed)), { timeoutMs: 2000 })
      .then(() => noteFiles(folder).find((file) => bodyOf(file.text).endsWith(typed)))
      .catch(() => undefined);
    if (stored) return stored;
  }
  throw new Error(`no word typed into the window reached ${folder}`);
}
