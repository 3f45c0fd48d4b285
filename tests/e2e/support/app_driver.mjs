// Drives the real application window through WebKitWebDriver.
//
// Each AppSession starts build/solvane with --automation under its own HOME
// (so the notes folder and the web view's storage are the test's own) and
// talks WebDriver over loopback HTTP.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export const root = resolve(import.meta.dirname, '../../..');
// SOLVANE_APP names another build of the application.
export const appBinary = process.env.SOLVANE_APP ? resolve(process.env.SOLVANE_APP) : join(root, 'build/solvane');

/// A loopback port that was free a moment ago.
export async function freePort() {
  return new Promise((ok, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => ok(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// Polls `check` (it may be async; a throw counts as false) until it answers
/// true; fails after `timeoutMs`.
export async function waitUntil(check, { timeoutMs = 15000, what = 'the condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      if (await check()) return;
    } catch {}
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

/// How long the application may take from its start to a ready page.
const startTimeoutMs = 60_000;

/// True in the page once its first load has answered and the editor has had
/// its start-up focus.
export const pageReadyExpression = 'document.querySelector("main.workspace[data-ready]") !== null';

/// A fresh HOME folder; removed by the returned cleanup.
export function tempHome() {
  const home = mkdtempSync(join(tmpdir(), 'solvane-e2e-'));
  return { home, cleanup: () => rmSync(home, { recursive: true, force: true }) };
}

/// One WebKitWebDriver process serving sessions of the application.
export class AppDriver {
  static async start({ home, env = {} }) {
    const port = await freePort();
    const childEnv = { ...process.env, HOME: home, NO_AT_BRIDGE: '1', ...env };
    delete childEnv.XDG_DATA_HOME;
    delete childEnv.XDG_CACHE_HOME;
    const child = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      env: childEnv,
      stdio: 'ignore',
      detached: true // its own process group, so stop() also ends the applications it started
    });
    const driver = new AppDriver(child, `http://127.0.0.1:${port}`);
    try {
      await waitUntil(async () => (await fetch(`${driver.base}/status`)).ok, { what: 'WebKitWebDriver to start' });
    } catch (error) {
      child.kill();
      throw error;
    }
    return driver;
  }

  constructor(child, base) {
    this.child = child;
    this.base = base;
  }

  async request(method, path, body) {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body)
    });
    const json = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  }

  /// Starts the application and waits until the page is ready (first load
  /// answered, start-up focus placed); `{ ready: false }` waits only for the
  /// document and the bridge. `binary` names another build of the program.
  async newSession(args = [], { ready = true, binary = appBinary } = {}) {
    const value = await this.request('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] }
        }
      }
    });
    const session = new AppSession(this, value.sessionId);
    // A start on a loaded machine (several web processes starting at once)
    // can take far longer than a step inside the page.
    await session.waitFor('document.readyState === "complete" && !!window.__solvaneNative', startTimeoutMs);
    if (ready) await session.waitFor(pageReadyExpression, startTimeoutMs);
    return session;
  }

  async stop() {
    const exited = new Promise((r) => (this.child.exitCode !== null ? r() : this.child.once('exit', r)));
    try {
      process.kill(-this.child.pid, 'SIGTERM');
    } catch {}
    await exited;
    // The applications it started get a moment to end on their own.
    const groupGone = () => {
      try {
        process.kill(-this.child.pid, 0);
        return false;
      } catch {
        return true;
      }
    };
    await waitUntil(groupGone, { timeoutMs: 2000 }).catch(() => undefined);
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch {}
  }
}

export class AppSession {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
  }

  /// Runs a script body in the page and returns its value.
  run(script, ...args) {
    return this.driver.request('POST', `/session/${this.id}/execute/sync`, { script, args });
  }

  /// Calls a native command through the page's bridge: {ok} or {error}.
  invoke(command, args) {
    return this.driver.request('POST', `/session/${this.id}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        window.__solvaneNative.invoke(arguments[0], arguments[1])
          .then((value) => done({ ok: value === undefined ? null : value }), (error) => done({ error }));`,
      args: [command, args]
    });
  }

  /// Waits until the page has drawn `count` frames, so that the scroll
  /// events and reactive updates of what a script changed have run.
  frames(count = 2) {
    return this.driver.request('POST', `/session/${this.id}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        let left = arguments[0];
        const tick = () => (--left <= 0 ? done(null) : requestAnimationFrame(tick));
        requestAnimationFrame(tick);`,
      args: [count]
    });
  }

  /// Waits until `expression` is true in the page.
  waitFor(expression, timeoutMs = 15000) {
    return waitUntil(() => this.run(`return !!(${expression});`), { timeoutMs, what: expression });
  }

  url() {
    return this.driver.request('GET', `/session/${this.id}/url`);
  }

  async close() {
    try {
      await this.driver.request('DELETE', `/session/${this.id}`);
    } catch {}
  }
}

/// Visible top-level windows named exactly `name`, as [{id, width, height}].
export function visibleWindows(name = 'Solvane') {
  const found = spawnSync('xdotool', ['search', '--onlyvisible', '--name', `^${name}$`], {
    encoding: 'utf8'
  });
  return found.stdout
    .split('\n')
    .filter(Boolean)
    .map((id) => {
      const geometry = spawnSync('xdotool', ['getwindowgeometry', '--shell', id], {
        encoding: 'utf8'
      }).stdout;
      const value = (key) => Number(new RegExp(`${key}=(\\d+)`).exec(geometry)?.[1]);
      return { id, width: value('WIDTH'), height: value('HEIGHT') };
    });
}

