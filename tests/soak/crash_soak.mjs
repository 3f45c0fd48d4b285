// Crash soak in the real window: real keys go into a note continuously
// while the main process is killed (SIGKILL) at random moments of bursts
// of 1-10 s. After each restart it counts the characters typed before the
// kill that are not on disk and prints, in ms of typing, how much each kill
// lost; it fails when any kill lost more than the bound (150 ms).
//
//   tests/soak/crash [KILLS] [SEED]     (default 4 kills, a random seed)
import { spawnSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { waitUntil } from '../e2e/support/app_driver.mjs';
import { bodyOf, idOf } from '../e2e/support/real_keys.mjs';
import { RecordedWindow } from '../e2e/support/recorded_app.mjs';

const kills = Number(process.argv[2] ?? 4);
const seed = Number(process.argv[3] ?? Math.floor(Math.random() * 2 ** 31));
if (!Number.isInteger(kills) || kills < 1 || !Number.isInteger(seed)) {
  console.error('usage: node tests/soak/crash_soak.mjs [KILLS] [SEED]');
  process.exit(2);
}
const boundMs = 150;
const keyPeriodMs = 12;
// Long runs type bursts of 1-10 s, the short one of 1-3 s.
const longestBurstMs = kills >= 20 ? 10000 : 3000;

// mulberry32: the same seed gives the same bursts and kill moments.
let state = seed >>> 0;
function random() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}

const sleeper = new Int32Array(new SharedArrayBuffer(4));
const sleepSync = (ms) => ms > 0 && Atomics.wait(sleeper, 0, 0, ms);
const keysym = (char) => (char === ' ' ? 'space' : char);

function xdotool(...args) {
  const run = spawnSync('xdotool', args, { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${run.stderr}`);
}

// Random words of lowercase letters and digits.
function burstText(length) {
  let text = '';
  while (text.length < length) {
    const word = Math.floor(random() * 7) + 2;
    for (let i = 0; i < word; i++) text += 'abcdefghijklmnopqrstuvwxyz0123456789'[Math.floor(random() * 36)];
    text += ' ';
  }
  return text.slice(0, length);
}

const noteId = '0190a000-0000-7000-8000-00000000c5a1';
const start = (folder) => {
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'Crash soak.md'), `---\nid: ${noteId}\n---\n# Crash soak\n\n`);
};
const noteBody = (w) => {
  const file = w.files().find((each) => idOf(each.text) === noteId);
  return file ? bodyOf(file.text) : undefined;
};

// A new window in the same HOME, once the one before was killed.
async function restart(w) {
  rmSync(join(w.record, 'status'), { force: true });
  await w.app.close();
  w.app.id = (await w.app.driver.newSession([], { binary: join(import.meta.dirname, '../e2e/support/recorded_app.sh') })).id;
  await w.waitForBoot();
}

const losses = [];
let failure;
const w = await RecordedWindow.start({ prepare: start });
try {
  for (let kill = 1; kill <= kills && !failure; kill++) {
    const before = noteBody(w);
    const burstMs = 1000 + random() * (longestBurstMs - 1000);
    const killAt = random() * (burstMs + 500);
    const text = burstText(Math.ceil(burstMs / keyPeriodMs));
    xdotool('windowactivate', '--sync', w.windowId);
    xdotool('key', 'ctrl+End');
    const pid = w.pid();
    const sentAt = [];
    const began = performance.now();
    let killedAt;
    for (let i = 0; ; i++) {
      const now = performance.now();
      if (now - began >= killAt) {
        process.kill(pid, 'SIGKILL');
        killedAt = performance.now();
        break;
      }
      if (i < text.length) {
        xdotool('key', '--delay', '0', keysym(text[i]));
        sentAt.push(performance.now());
      }
      sleepSync(Math.min(began + killAt, began + (i + 1) * keyPeriodMs) - performance.now());
    }
    const status = await w.exitStatus();
    await restart(w);
    const after = noteBody(w);
    const typed = text.slice(0, sentAt.length);
    let kept = -1;
    if (after !== undefined && before !== undefined && after.startsWith(before)) {
      const added = after.slice(before.length);
      if (typed.startsWith(added)) kept = added.length;
    }
    if (kept < 0) {
      failure = `kill ${kill}: the note is not its text before the burst followed by a part of what was typed\nbefore: ${JSON.stringify(before)}\nafter: ${JSON.stringify(after)}\ntyped: ${JSON.stringify(typed)}`;
      break;
    }
    const lostMs = kept === typed.length ? 0 : Math.round(killedAt - sentAt[kept]);
    losses.push(lostMs);
    console.log(`kill ${kill}: status ${status}, burst ${Math.round(burstMs)} ms, killed at ${Math.round(killAt)} ms, ${typed.length} typed, ${typed.length - kept} lost (${lostMs} ms of typing)`);
    if (lostMs > boundMs) failure = `kill ${kill} lost ${lostMs} ms of typing (more than ${boundMs} ms)`;
    // The next burst starts from what the restarted window shows.
    await w.waitForFocusedTail(after.slice(-20));
  }
} catch (error) {
  failure = error.stack ?? String(error);
} finally {
  await w.stop();
}
const sorted = [...losses].sort((a, b) => a - b);
const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
if (sorted.length > 0) {
  console.log(`crash soak: ${losses.length} kills, lost ms of typing: median ${at(0.5)}, p90 ${at(0.9)}, max ${sorted.at(-1)}; 0 lost in ${losses.filter((ms) => ms === 0).length}`);
}
if (failure) {
  console.log(`FAILED (seed ${seed}): ${failure}`);
  process.exit(1);
}
console.log(`seed ${seed}`);
process.exit(0);
