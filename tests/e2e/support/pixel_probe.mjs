// Pixels on the screen: pixel_probe.c, compiled once into the temporary
// folder, reads a window's region through XGetImage and times real input
// (XTest) to the first change of it.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const source = join(import.meta.dirname, 'pixel_probe.c');

/// The probe's program, compiled when missing or older than its source.
export function pixelProbeBinary() {
  const folder = join(tmpdir(), `solvane-pixel-probe-${process.getuid()}`);
  const binary = join(folder, 'pixel-probe');
  let fresh = false;
  try {
    fresh = statSync(binary).mtimeMs >= statSync(source).mtimeMs;
  } catch {}
  if (fresh) return binary;
  mkdirSync(folder, { recursive: true });
  const built = spawnSync('cc', ['-O2', '-o', binary, source, '-lX11', '-lXext', '-lXtst'], { encoding: 'utf8' });
  if (built.status !== 0) throw new Error(`pixel_probe.c: ${built.stderr}`);
  return binary;
}

/// One probe on window `windowId`: the region of `size` at `at` within it.
export class PixelProbe {
  constructor(windowId, at = { x: 0, y: 0 }, size = { width: 1, height: 1 }) {
    this.child = spawn(pixelProbeBinary(), [String(windowId), String(at.x), String(at.y), String(size.width), String(size.height)], {
      stdio: ['pipe', 'pipe', 'inherit']
    });
    this.lines = createInterface({ input: this.child.stdout })[Symbol.asyncIterator]();
  }

  /// Sends one command; answers its line.
  async ask(command) {
    this.child.stdin.write(`${command}\n`);
    const { value, done } = await this.lines.next();
    if (done) throw new Error(`pixel_probe ended at "${command}"`);
    return value;
  }

  /// The colour of window point (x, y) as [r, g, b]; null when unreadable.
  async pixel(x, y) {
    const answer = await this.ask(`pixel ${Math.round(x)} ${Math.round(y)}`);
    if (!/^[0-9a-f]{6}$/.test(answer)) return null;
    const value = parseInt(answer, 16);
    return [value >> 16, (value >> 8) & 0xff, value & 0xff];
  }

  /// Milliseconds from `command` (a key or a click) to the region's first
  /// change, after its pixels settled for 150 ms; NaN when none came.
  async timed(command) {
    await this.ask('settle 150');
    const answer = await this.ask(command);
    return answer === 'timeout' ? NaN : Number(answer);
  }

  close() {
    this.child.stdin.end();
    this.child.kill();
  }
}
