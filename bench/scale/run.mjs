// Scale of the real application: start-up, memory and the latency of
// typing, palette search, switching notes and changing the filter, with
// 0 to 30,000 generated notes, against a bare GTK 3 + WebKitGTK window that
// loads a trivial page, started and watched through WebKitWebDriver as the
// application is (its own load-finished is printed beside). The same window
// gives the floors of typing: key to paint in a text area and in the editor
// alone, without the workspace around it. Each round starts the application
// on a fresh copy of each folder and then once more on the same folder.
// Rounds are interleaved; figures are medians.
//
//   DISPLAY=:N node bench/scale/run.mjs [--sizes 0,1000,10000,30000]
//       [--rounds 3] [--big-rounds 1] [--interactive 1000,10000,30000]
//       [--build build] [--stored 5000,50000,20000]
//
// `--stored LIVE,ARCHIVED,DELETED` also times, in a folder of that many
// live, archived and recently deleted notes, opening archived notes from
// the Archived list and restoring them (the click on Restore to its paint,
// and until the note is in the live list); `--stored 0` leaves it out.
// Needs an X display with a window manager (as scripts/test starts one),
// WebKitWebDriver, xdotool and a C compiler with the GTK and WebKitGTK
// development files. Sizes of 30,000 and more run only `--big-rounds` times.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { buildEditorFixture } from '../../webui/editor/fixtures/build.mjs';
import { AppDriver, AppSession, pageReadyExpression, waitUntil } from '../../tests/e2e/support/app_driver.mjs';
import { startPageServer } from '../../tests/e2e/support/server.mjs';
import { XInput, xdotool } from '../../tests/e2e/support/x_input.mjs';
import { bareSession, buildBareWindow } from './bare-window.mjs';
import { freshHome, noteText, notesHome, scaleWork as work, storedNotesHome } from './notes-home.mjs';

const here = import.meta.dirname;
const options = { sizes: '0,1000,10000,30000', rounds: '3', 'big-rounds': '1', interactive: '1000,10000,30000', build: 'build', stored: '5000,50000,20000' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const sizes = options.sizes.split(',').map(Number);
const rounds = Number(options.rounds);
const bigRounds = Number(options['big-rounds']);
const interactiveSizes = options.interactive.split(',').map(Number);
const appBinary = path.resolve(options.build, 'solvane');

const median = (values) => {
  const sorted = values.filter((value) => Number.isFinite(value)).sort((a, b) => a - b);
  return sorted.length === 0 ? NaN : sorted[Math.floor((sorted.length - 1) / 2)];
};
const percentile = (values, q) => {
  const sorted = values.filter((value) => Number.isFinite(value)).sort((a, b) => a - b);
  return sorted.length === 0 ? NaN : sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

// ------------------------------------------------------------------ memory

function children() {
  const byParent = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const parent = Number(/PPid:\s+(\d+)/.exec(readFileSync(`/proc/${entry}/status`, 'utf8'))[1]);
      if (!byParent.has(parent)) byParent.set(parent, []);
      byParent.get(parent).push(Number(entry));
    } catch {}
  }
  return byParent;
}

// PSS in MB of the process and all its descendants, less those in `except`.
function treePss(root, except = new Set()) {
  const byParent = children();
  let total = 0;
  const visit = (pid) => {
    if (!except.has(pid)) {
      try {
        total += Number(/Pss:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);
      } catch {}
    }
    for (const child of byParent.get(pid) ?? []) visit(child);
  };
  visit(root);
  return total / 1024;
}

// --------------------------------------------------------------- the floor

// The bare window started on its own (load finished as it reports it) and
// through WebKitWebDriver, as the application is: from the session's
// request until a poll of the same kind as the application's sees the page.
async function runBare(binary) {
  const home = path.join(work, 'bare-home');
  mkdirSync(home, { recursive: true });
  const started = performance.now();
  const child = spawn(binary, [], { env: { ...process.env, HOME: home, NO_AT_BRIDGE: '1' }, stdio: ['ignore', 'pipe', 'ignore'] });
  const loaded = await new Promise((resolve, reject) => {
    child.stdout.on('data', (data) => String(data).includes('loaded') && resolve(performance.now() - started));
    child.once('exit', () => reject(new Error('bare window ended')));
  });
  await sleep(2000);
  const pss = treePss(child.pid);
  child.kill('SIGTERM');
  await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));

  const driver = await AppDriver.start({ home });
  try {
    const requested = performance.now();
    const sessionId = await bareSession(driver, binary);
    const seen = 'document.readyState === "complete" && document.body.textContent.includes("Hello")';
    while (!(await driver.request('POST', `/session/${sessionId}/execute/sync`, { script: `return ${seen};`, args: [] }).catch(() => false))) {
      await sleep(20);
    }
    const driven = performance.now() - requested;
    await sleep(2000);
    const drivenPss = treePss(driver.child.pid, new Set([driver.child.pid]));
    return { loaded, pss, driven, drivenPss };
  } finally {
    await driver.stop();
  }
}

// The floors of key to paint, in the bare window through the driver and
// timed as the application's typing is: real keys into a plain text area,
// and into the editor alone (the page's editor with all its extensions and
// a note of the folder's kind, without the workspace around it).
const textAreaPage = `data:text/html,${encodeURIComponent('<!doctype html><textarea style="width:600px;height:300px"></textarea>')}`;

// `setUp` is a script run with `args` that gives the keys their target.
async function typingFloor(binary, uri, setUp, ...args) {
  const driver = await AppDriver.start({ home: path.join(work, 'bare-home') });
  try {
    const session = new AppSession(driver, await bareSession(driver, binary, ['--uri', uri]));
    await session.waitFor('document.readyState === "complete"');
    await XInput.attach(session, 'bare');
    await session.run(probeScript);
    await session.run(setUp, ...args);
    await sleep(300);
    await session.run('window.__bench.length = 0; return true;');
    const keys = await keyLatencies(session, Array.from({ length: 30 }, (_, i) => (i % 6 === 5 ? 'space' : 'a')));
    return keys.fromDispatch;
  } finally {
    await driver.stop();
  }
}

async function typingFloors(binary, editorUrl) {
  const textArea = await typingFloor(binary, textAreaPage, 'document.querySelector("textarea").focus(); return true;');
  const editor = await typingFloor(
    binary,
    editorUrl,
    `const { view } = window.editorFixture; window.editorFixture.load(arguments[0]);
     view.focus(); view.dispatch({ selection: { anchor: view.state.doc.length } }); return true;`,
    noteText(1).replace(/^---\n[\s\S]*?\n---\n/, '')
  );
  return { textArea, editor };
}

// ---------------------------------------------------------------- the app

// Listeners that time each key press and click to the paint after it.
const probeScript = `
  window.__bench = [];
  let pressedAt = 0;
  // Also from the key's dispatch to the page: WebKitGTK takes an event's
  // time from the X server's clock, which may stray from the page's.
  const afterPaint = (start, kind, dispatched = start) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => window.__bench.push({ kind, ms: performance.now() - start, fromDispatch: performance.now() - dispatched });
    channel.port2.postMessage(null);
  });
  addEventListener('keydown', (event) => afterPaint(event.timeStamp, 'key', performance.now()), true);
  addEventListener('mousedown', (event) => { pressedAt = event.timeStamp; }, true);
  addEventListener('click', () => { if (pressedAt > 0) afterPaint(pressedAt, 'click'); pressedAt = 0; }, true);
  return true;`;

async function samples(session, count) {
  // A sample that does not come within 20 s is left out.
  for (let tries = 0; tries < 400; tries++) {
    const taken = await session.run('return window.__bench.length;');
    if (taken >= count) break;
    await sleep(50);
  }
  return session.run('return window.__bench.splice(0).map((each) => each.ms);');
}

// The key samples' times from dispatch, taken before `samples` takes them.
const dispatchTimes = (session) => session.run('return window.__bench.map((each) => each.fromDispatch);');

// Real X key presses into the focused window, one at a time.
async function keyLatencies(session, keys) {
  const found = [];
  const fromDispatch = [];
  for (const key of keys) {
    xdotool('key', key);
    for (let tries = 0; tries < 400 && (await session.run('return window.__bench.length;')) < 1; tries++) await sleep(50);
    fromDispatch.push(...(await dispatchTimes(session)));
    found.push(...(await samples(session, 1)));
  }
  found.fromDispatch = fromDispatch;
  return found;
}

// Clicks at the centres of the elements that `elements` (a script's
// expression) lists, in turn; `check` (an expression of the element) must
// hold after each click, so that a click that missed its target fails.
async function clickLatencies(session, input, elements, count, check) {
  const found = [];
  for (let i = 0; i < count; i++) {
    const point = await session.run(
      `const all = ${elements}; const element = all[arguments[0] % all.length];
       if (!element) return null; window.__benchTarget = element;
       const box = element.getBoundingClientRect(); return [box.left + box.width / 2, box.top + box.height / 2];`,
      i
    );
    if (!point) break;
    input.click(point[0], point[1]);
    found.push(...(await samples(session, 1)));
    if (!(await session.run(`const element = window.__benchTarget; return !!(${check});`))) throw new Error(`click ${i} missed its target`);
    await sleep(100);
  }
  return found;
}

const progress = (text) => process.stderr.write(`    ${text}\n`);

async function interact(session) {
  const input = await XInput.attach(session);
  await session.run(probeScript);
  await session.run('document.querySelector(".cm-content")?.focus(); return true;');
  await sleep(300);
  await session.run('window.__bench.length = 0; return true;');
  progress('typing');
  const typing = await keyLatencies(session, Array.from({ length: 30 }, (_, i) => (i % 6 === 5 ? 'space' : 'a')));
  progress('palette');
  xdotool('key', 'ctrl+k');
  await session.waitFor('document.activeElement?.closest(".command-palette")');
  await session.run('window.__bench.length = 0; return true;');
  const palette = await keyLatencies(session, ['n', 'o', 't', 'e', 'space', '1', '2', 'BackSpace', 'BackSpace', '3', 'BackSpace', 'BackSpace']);
  // Two words that stand side by side in few notes: the search reads on
  // past the first notes.
  xdotool('key', 'ctrl+a', 'BackSpace');
  await session.waitFor('document.activeElement.value === ""');
  await samples(session, 3);
  await session.run('window.__bench.length = 0; return true;');
  const paletteRare = await keyLatencies(session, ['w', 'o', 'r', 'd', 'space', 'c', 'a', 'l', 'l', 'BackSpace', 'BackSpace', 'BackSpace', 'BackSpace', 'BackSpace']);
  xdotool('key', 'Escape');
  await session.waitFor('!document.querySelector(".command-palette")');
  await sleep(300);
  await session.run('window.__bench.length = 0; return true;');
  progress('switching notes');
  const switching = await clickLatencies(session, input, '[...document.querySelectorAll(".note-button:not(.active)")].slice(2, 6)', 12, 'element.classList.contains("active")');
  progress('changing the filter');
  // All Notes and the tag rows.
  const filters = await clickLatencies(
    session,
    input,
    '[...document.querySelectorAll(".tag-column .tag-group")].slice(0, 2).flatMap((group, at) => [...group.children].slice(0, at === 0 ? 1 : 5))',
    12,
    'element.classList.contains("active")'
  );
  progress('typing in a todo row');
  const todosButton = await session.run(
    `const row = [...document.querySelectorAll('.tag-column .tag-button')].find((each) => each.textContent.includes('All Todos'));
     const box = row.getBoundingClientRect(); return [box.left + box.width / 2, box.top + box.height / 2];`
  );
  input.click(todosButton[0], todosButton[1]);
  await session.waitFor('document.querySelectorAll(".todo-row .cm-line").length > 2');
  const line = await session.run('const box = document.querySelectorAll(".todo-row .cm-line")[2].getBoundingClientRect(); return [box.right - 4, box.top + box.height / 2];');
  input.click(line[0], line[1]);
  await session.waitFor('document.activeElement?.closest(".todo-row")');
  xdotool('key', 'End');
  await sleep(300);
  await session.run('window.__bench.length = 0; return true;');
  const todoRow = await keyLatencies(session, Array.from({ length: 12 }, (_, i) => (i % 6 === 5 ? 'space' : 'b')));
  return { typing, typingFromDispatch: typing.fromDispatch, palette, paletteRare, switching, filters, todoRow: todoRow.fromDispatch };
}

const laterViewsShown = `return [...document.querySelectorAll('.tag-column .tag-button')]
  .some((row) => row.querySelector('.tag-button-label')?.textContent === 'All Todos' && row.querySelector('.tag-button-count')?.textContent !== '');`;

// One start of the application on `home`.
async function startApp(home, count, interactive) {
  const driver = await AppDriver.start({ home });
  try {
    const started = performance.now();
    // Ready is awaited below: `shown` and `painted` come before it.
    const session = await driver.newSession([], { ready: false });
    // Under the loading veil the page already shows its demonstration
    // notes; the folder's notes are shown once the veil has left.
    const seen = `!document.querySelector(".notes-loading") && !!document.querySelector(${count === 0 ? '".cm-content"' : '".note-button"'})`;
    let shown;
    let painted;
    for (;;) {
      const at = await session.run(
        `if (!(${seen})) return null; const now = performance.now();
         window.__benchPainted = new Promise((resolve) => requestAnimationFrame(() => { const channel = new MessageChannel();
           channel.port1.onmessage = () => resolve(performance.now() - now); channel.port2.postMessage(null); }));
         return true;`
      ).catch(() => null);
      if (at) {
        shown = performance.now() - started;
        break;
      }
      await sleep(20);
    }
    const paintDelay = await driver.request('POST', `/session/${session.id}/execute/async`, {
      script: 'const done = arguments[arguments.length - 1]; window.__benchPainted.then(done);',
      args: []
    });
    painted = shown + paintDelay;
    await session.waitFor(pageReadyExpression, 120_000);
    // The todos and records of a large folder are read after the first
    // paint; the sidebar shows the todo count once they are.
    await waitUntil(() => session.run(laterViewsShown), { timeoutMs: 120_000, what: 'the todo count' });
    const later = performance.now() - started;
    await sleep(3000);
    const pss = treePss(driver.child.pid, new Set([driver.child.pid]));
    const elements = await session.run('return document.getElementsByTagName("*").length;');
    const latencies = interactive ? await interact(session) : undefined;
    await session.close();
    return { shown, painted, later, pss, elements, latencies };
  } finally {
    await driver.stop();
  }
}

// The first start on a fresh copy of the folder, then a second start on the
// same folder, as on every later day: the store then finds its sync-base
// copies in place.
async function runApp(count, interactive) {
  const home = freshHome(count);
  const first = await startApp(home, count, interactive);
  return { ...first, again: await startApp(home, count, false) };
}

// Opening archived notes from the Archived list and restoring them, in a
// fresh copy of a folder of many archived and deleted notes.
async function runStored([live, archived, deleted]) {
  const source = storedNotesHome(live, archived, deleted);
  const home = path.join(work, 'run-stored');
  spawnSync('rm', ['-rf', home]);
  spawnSync('cp', ['-a', source, home]);
  const driver = await AppDriver.start({ home });
  try {
    const session = await driver.newSession([]);
    await session.waitFor('!document.querySelector(".notes-loading") && !!document.querySelector(".note-button")', 120_000);
    const input = await XInput.attach(session);
    await session.run(probeScript);
    await clickLatencies(session, input, '[...document.querySelectorAll(".tag-column .tag-button")].filter((each) => each.textContent.includes("Archived"))', 1, 'element.classList.contains("active")');
    await session.waitFor('document.querySelector(".notes-column")?.textContent.includes("read-only until restored")');
    const opening = await clickLatencies(session, input, '[...document.querySelectorAll(".note-button:not(.active)")].slice(1, 5)', 8, 'element.classList.contains("active")');
    const restoring = [];
    const done = [];
    for (let i = 0; i < 6; i++) {
      await clickLatencies(session, input, '[...document.querySelectorAll(".note-button:not(.active)")].slice(0, 1)', 1, 'element.classList.contains("active")');
      const title = await session.run('return document.querySelector(".note-button.active .note-title").textContent;');
      await session.run('document.querySelector(".cm-content").focus(); return true;');
      xdotool('key', 'x');
      await session.waitFor('!!document.querySelector(".dialog-confirm")');
      await session.run('window.__bench.length = 0; return true;');
      const started = performance.now();
      restoring.push(...(await clickLatencies(session, input, '[document.querySelector(".dialog-confirm")]', 1, 'true')));
      await waitUntil(() => session.run(`return document.querySelector(".note-button.active .note-title")?.textContent === arguments[0] && !document.querySelector(".dialog-confirm") && !document.querySelector(".notes-column")?.textContent.includes("read-only until restored");`, title), { timeoutMs: 30_000, what: 'the restored note' });
      done.push(performance.now() - started);
      await clickLatencies(session, input, '[...document.querySelectorAll(".tag-column .tag-button")].filter((each) => each.textContent.includes("Archived"))', 1, 'element.classList.contains("active")');
    }
    await session.close();
    return { opening, restoring, done };
  } finally {
    await driver.stop();
  }
}

// ------------------------------------------------------------------- main

mkdirSync(work, { recursive: true });
const bare = buildBareWindow(work);
const editorPage = await startPageServer(await buildEditorFixture(path.join(work, 'editor-page')));
for (const size of sizes) notesHome(size);
const results = { bare: [], floors: [], ...Object.fromEntries(sizes.map((size) => [size, []])) };
console.log(`scale benchmark: sizes ${sizes.join(', ')}; ${rounds} rounds; load ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} CPUs`);
for (let round = 0; round < rounds; round++) {
  results.bare.push(await runBare(bare));
  results.floors.push(await typingFloors(bare, editorPage.url));
  for (const size of sizes) {
    if (size >= 30_000 && round >= bigRounds) continue;
    results[size].push(await runApp(size, interactiveSizes.includes(size)));
    const last = results[size].at(-1);
    console.log(`  round ${round + 1}, ${size} notes: shown ${last.shown.toFixed(0)} ms, painted ${last.painted.toFixed(0)} ms, later views ${last.later.toFixed(0)} ms, PSS ${last.pss.toFixed(0)} MB, ${last.elements} elements; started again: shown ${last.again.shown.toFixed(0)} ms, painted ${last.again.painted.toFixed(0)} ms`);
  }
}

// The application is started and watched through the driver; so is the
// floor its figures are divided by.
const floorLoad = median(results.bare.map((each) => each.driven));
const floorPss = median(results.bare.map((each) => each.drivenPss));
const ownLoad = median(results.bare.map((each) => each.loaded));
const ownPss = median(results.bare.map((each) => each.pss));
console.log(`\nbare window through the driver: page seen ${floorLoad.toFixed(0)} ms, PSS ${floorPss.toFixed(0)} MB (the ratios' floor)`);
console.log(`bare window on its own: load finished ${ownLoad.toFixed(0)} ms, PSS ${ownPss.toFixed(0)} MB`);
const figure = (value, floor) => `${(value / 1000).toFixed(2)} s ${(value / floor).toFixed(2)}x`.padEnd(16);
const table = (title, pick) => {
  console.log(`\n${title}\nnotes    shown           first paint     later views     PSS              elements`);
  for (const size of sizes) {
    const runs = results[size].map(pick);
    const pss = median(runs.map((each) => each.pss));
    console.log(
      `${String(size).padEnd(8)} ${figure(median(runs.map((each) => each.shown)), floorLoad)}${figure(median(runs.map((each) => each.painted)), floorLoad)}${figure(median(runs.map((each) => each.later)), floorLoad)}${`${pss.toFixed(0)} MB ${(pss / floorPss).toFixed(2)}x`.padEnd(17)}${median(runs.map((each) => each.elements))}`
    );
  }
};
table('first start on the folder:', (each) => each);
table('started again on the same folder:', (each) => each.again);
const floorLine = (name, pick) => {
  const all = results.floors.flatMap(pick);
  console.log(`  ${name.padEnd(18)} median ${median(all).toFixed(1)} ms, p95 ${percentile(all, 0.95).toFixed(1)} ms (${all.length} samples)`);
};
console.log('\nkey to paint in the bare window, from dispatch (the floors of typing):');
floorLine('a text area', (each) => each.textArea);
floorLine('the editor alone', (each) => each.editor);
const goals = { typing: 16, typingFromDispatch: 16, palette: 16, paletteRare: 16, switching: 50, filters: 100, todoRow: 16 };
for (const size of interactiveSizes) {
  const runs = (results[size] ?? []).filter((each) => each.latencies);
  if (runs.length === 0) continue;
  console.log(`\nat ${size} notes, event to paint (all rounds; goals at 10,000 notes):`);
  for (const [kind, goal] of Object.entries(goals)) {
    const all = runs.flatMap((each) => each.latencies[kind] ?? []);
    console.log(`  ${kind.padEnd(18)} median ${median(all).toFixed(1)} ms, p95 ${percentile(all, 0.95).toFixed(1)} ms (${all.length} samples; goal ${goal} ms)`);
  }
}
const stored = options.stored === '0' ? null : options.stored.split(',').map(Number);
if (stored) {
  const found = { opening: [], restoring: [], done: [] };
  for (let round = 0; round < rounds; round++) {
    progress(`round ${round + 1}: archived and deleted notes`);
    for (const [what, values] of Object.entries(await runStored(stored))) found[what].push(...values);
  }
  console.log(`\n${stored[0]} live, ${stored[1]} archived and ${stored[2]} deleted notes, event to paint (load ${os.loadavg()[0].toFixed(1)}):`);
  for (const [what, label] of [['opening', 'open an archived note'], ['restoring', 'restore, click to paint'], ['done', 'restore, until shown live']]) {
    const all = found[what];
    console.log(`  ${label.padEnd(28)} median ${median(all).toFixed(1)} ms, p90 ${percentile(all, 0.9).toFixed(1)} ms (${all.length} samples)`);
  }
}
await editorPage.close();
