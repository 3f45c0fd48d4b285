// A seeded random walk through the real window: real X keys and clicks over
// every surface (both editor modes, slash and record completion, the
// palette, version history, settings, the tag picker, tabs and splits, archive
// and restore, the narrow layout, the dark theme). After every step it checks
// the notes on disk against what it typed (model.mjs) and the window
// (window_checks.mjs). Prints the seed and the step of any failure.
//
//   node tests/walk/walk.mjs [--seed S] [--steps N | --minutes M] [--theme light|dark] [--all]
//
// `--seed S --steps N` replays a walk to its step N.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { spawnSync } from 'node:child_process';

import { root, waitUntil } from '../e2e/support/app_driver.mjs';
import { RealWindow, bodyOf } from '../e2e/support/real_keys.mjs';
import { WalkModel, refOf, allNoteFiles } from './model.mjs';
import { Random, newSeed } from './random.mjs';
import { Surfaces, heldBack, readSurface } from './surfaces.mjs';
import { WindowChecks, installPageHooks } from './window_checks.mjs';

const { values } = parseArgs({
  options: {
    seed: { type: 'string' },
    steps: { type: 'string' },
    minutes: { type: 'string' },
    theme: { type: 'string', default: 'light' },
    verbose: { type: 'boolean', default: false },
    all: { type: 'boolean', default: false }
  }
});
const seed = values.seed !== undefined ? Number(values.seed) : newSeed();
const maxSteps = values.steps !== undefined ? Number(values.steps) : Infinity;
const deadline = values.minutes !== undefined ? Date.now() + Number(values.minutes) * 60_000 : Infinity;
if (maxSteps === Infinity && deadline === Infinity) {
  console.error('usage: node tests/walk/walk.mjs [--seed S] (--steps N | --minutes M) [--theme light|dark]');
  process.exit(2);
}

const noteId = (n) => `0190c000-0000-7000-8000-${n.toString(16).padStart(12, '0')}`;
// The notes the walk starts with: plain, with a list and a task, with code.
const startNotes = [
  ['Walk note 1', 'A first note.\n'],
  ['Walk note 2', '- one\n- two\n- [ ] a task\n'],
  ['Walk note 3', '```js\nconst a = 1;\n```\n'],
  ['Walk note 4', '1. alpha\n2. beta\n']
];
const noteText = (ref, title, body) => `---\nid: ${noteId(ref)}\n---\n# ${title}\n\nref-${ref}\n\n${body}`;

console.log(`walk: seed ${seed} theme ${values.theme}${values.all || heldBack.size === 0 ? '' : `, held back: ${[...heldBack].join(', ')} (--all walks them)`}`);
const w = await RealWindow.start({
  prepare: (folder) => {
    mkdirSync(folder, { recursive: true });
    startNotes.forEach(([title, body], at) => writeFileSync(join(folder, `${title}.md`), noteText(at + 1, title, body)));
  }
});
const model = new WalkModel(w.folder);
const random = new Random(seed);
const mark = `walk-${seed}`;
const surfaces = new Surfaces({ window: w, model, random, windowId: w.windowId, all: values.all });
const checks = new WindowChecks(w.app, w.windowId, mark);
const trail = [];
let failures = 0;
let step = 0;

/// Waits until the typed words are on disk and every editor shows what its
/// note file holds (its saves have landed).
async function settle() {
  const editorsMatchDisk = async () => {
    const texts = await w.paneTexts();
    const { byRef } = model.filesByRef();
    return Object.values(texts).every((text) => {
      const ref = refOf(text);
      return ref === undefined || !byRef.has(ref) || bodyOf(byRef.get(ref).text) === text;
    });
  };
  await waitUntil(async () => model.wordsOnDisk() && (await editorsMatchDisk()), { timeoutMs: 20000, what: 'the saves' }).catch(() => undefined);
}

function report(faults, action) {
  failures++;
  const shot = join(root, 'build', `walk-${seed}-${step}.png`);
  spawnSync('import', ['-window', 'root', shot]);
  console.log(`FAIL seed ${seed} step ${step} (${action}), screen in ${shot}:`);
  for (const fault of faults) console.log(`  ${fault}`);
  console.log('  last steps:');
  for (const line of trail.slice(-12)) console.log(`    ${line}`);
  console.log(`  replay: node tests/walk/walk.mjs --seed ${seed} --steps ${step} --theme ${values.theme}${values.all ? ' --all' : ''}`);
}

let status = 1;
const started = Date.now();
try {
  await installPageHooks(w.app, mark);
  model.check(new Set());
  if (values.theme === 'dark') {
    w.key('ctrl+comma');
    await w.waitFor("document.querySelector('.settings-modal select') !== null");
    w.key('Tab');
    await w.waitFor("document.activeElement === document.querySelector('.settings-modal select')");
    w.key('d');
    await w.waitFor("document.querySelector('main.workspace.theme-dark') !== null");
    w.key('Escape');
  }
  for (step = 1; step <= maxSteps && Date.now() < deadline; step++) {
    surfaces.stepNo = step;
    const surface = await readSurface(w.app);
    const action = random.weighted(surfaces.choices(surface));
    let done;
    try {
      done = await surfaces.run(action, surface);
    } catch (error) {
      report([`the walk could not act: ${error.stack}`], action);
      break;
    }
    trail.push(`${step} ${action} ${done.note}`);
    if (values.verbose) console.log(trail.at(-1));
    let faults = [...done.faults];
    if (!done.checkNow) await settle();
    faults.push(...(await checks.faults({ menuAllowed: done.menuAllowed })));
    if (done.checkNow) {
      w.key('Escape');
      await settle();
    }
    faults.push(...model.check(done.touched));
    if (faults.length > 0) {
      report(faults, action);
      break;
    }
  }
  const last = step - 1;
  const minutes = ((Date.now() - started) / 60000).toFixed(1);
  const words = [...model.typed.values()].reduce((sum, list) => sum + list.length, 0);
  console.log(`walk: seed ${seed}, ${last} steps in ${minutes} min, ${words} words typed into ${model.typed.size} notes, ${model.stray.length} outside notes, ${failures} failures`);
  status = failures === 0 ? 0 : 1;
} finally {
  checks.close();
  await w.stop();
}
process.exit(status);
