// The bare GTK 3 + WebKitGTK window of bare_window.c: built once into the
// benchmarks' work folder and started through WebKitWebDriver.
import { spawnSync } from 'node:child_process';
import path from 'node:path';

/// Compiles the bare window into `work`; answers its path.
export function buildBareWindow(work) {
  const binary = path.join(work, 'bare-window');
  const flags = spawnSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0', 'webkit2gtk-4.1'], { encoding: 'utf8' }).stdout.trim().split(/\s+/);
  const built = spawnSync('cc', ['-O2', '-o', binary, path.join(import.meta.dirname, 'bare_window.c'), ...flags], { encoding: 'utf8' });
  if (built.status !== 0) throw new Error(`bare window: ${built.stderr}`);
  return binary;
}

/// A session of the bare window through `driver`, with `args` after
/// --automation; answers its id.
export async function bareSession(driver, binary, args = []) {
  const { sessionId } = await driver.request('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] } } }
  });
  return sessionId;
}
