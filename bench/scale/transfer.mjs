// Time of the first load's transfer: initialize_notes_store and
// reconcile_notes called from the page through its bridge, with generated
// notes, against the same commands run by solvane-invoke (the command's work
// without the page). Several builds of the application can be compared;
// their rounds are interleaved and the figures are medians.
//
//   DISPLAY=:N node bench/scale/transfer.mjs [--sizes 1000,10000]
//       [--rounds 5] [--apps build/solvane,OTHER/solvane] [--build build]
//       [--texts ascii,accents]
//
// `accents` notes each hold a few characters beyond ASCII ("café…"), which
// the web engine keeps two bytes a character unless they are escaped.
//
// Needs an X display with a window manager and WebKitWebDriver.
import { spawnSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { AppDriver, pageReadyExpression } from '../../tests/e2e/support/app_driver.mjs';
import { freshHome, notesHome } from './notes-home.mjs';

const options = { sizes: '1000,10000', rounds: '5', build: 'build', texts: 'ascii,accents' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const sizes = options.sizes.split(',').map(Number);
const texts = options.texts.split(',').map((text) => ({ name: text, accents: text === 'accents' }));
const rounds = Number(options.rounds);
const apps = (options.apps ?? path.join(options.build, 'solvane')).split(',').map((each) => path.resolve(each));
const invokeBinary = path.resolve(options.build, 'solvane-invoke');
const commands = ['initialize_notes_store', 'reconcile_notes'];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length === 0 ? NaN : sorted[Math.floor((sorted.length - 1) / 2)];
};

// Milliseconds of one call from the page, and the answer's length.
const timedCall = `const done = arguments[arguments.length - 1];
  const started = performance.now();
  window.__solvaneNative.invoke(arguments[0]).then(
    (value) => done({ ms: performance.now() - started, notes: (Array.isArray(value) ? value : value.notes).length }),
    (error) => done({ error: String(error) }));`;

async function pageRound(binary, count, text) {
  const driver = await AppDriver.start({ home: freshHome(count, 'transfer', text) });
  try {
    const session = await driver.newSession([], { binary, ready: false });
    await session.waitFor(pageReadyExpression, 120_000);
    const found = {};
    for (const command of commands) {
      const answer = await driver.request('POST', `/session/${session.id}/execute/async`, { script: timedCall, args: [command] });
      if (answer.error || answer.notes !== count) throw new Error(`${command}: ${answer.error ?? `${answer.notes} notes`}`);
      found[command] = answer.ms;
    }
    await session.close();
    return found;
  } finally {
    await driver.stop();
  }
}

function nativeRound(count, text) {
  const home = freshHome(count, 'transfer', text);
  const found = {};
  for (const command of commands) {
    const started = performance.now();
    const run = spawnSync(invokeBinary, [command], { env: { ...process.env, HOME: home }, maxBuffer: 1 << 30 });
    if (run.status !== 0) throw new Error(`solvane-invoke ${command} failed`);
    found[command] = performance.now() - started;
  }
  return found;
}

for (const size of sizes) for (const text of texts) notesHome(size, text);
console.log(`transfer benchmark: sizes ${sizes.join(', ')}; texts ${options.texts}; ${rounds} rounds; load ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} CPUs`);
const results = new Map();
const add = (key, round) => results.set(key, [...(results.get(key) ?? []), round]);
for (let round = 0; round < rounds; round++) {
  for (const size of sizes) {
    for (const text of texts) {
      add(`${size} ${text.name} solvane-invoke`, nativeRound(size, text));
      for (const app of apps) add(`${size} ${text.name} ${app}`, await pageRound(app, size, text));
    }
  }
}
for (const [key, runs] of results) {
  const figures = commands.map((command) => `${command} ${median(runs.map((each) => each[command])).toFixed(0)} ms`);
  console.log(`${key}: ${figures.join(', ')}`);
}
