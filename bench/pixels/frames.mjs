// Where the time of a palette key and of switching notes goes, in the real
// window at 10,000 notes: for each real key press or click (XTest), the
// pixels' first change on the screen as run.mjs times it, beside the page's
// own marks (from the event to its next animation frame, and to the end of
// that frame's rendering) and the nodes changed; and, per event, the CPU
// time of the web process's and the window's main threads (the window's is
// mostly drawing the page's update onto the screen; both grow with the
// area the update covers).
//
//   DISPLAY=:N node bench/pixels/frames.mjs [--notes 10000] [--build build]
//       [--mode software|gpu] [--what palette,switching] [--rounds 1]
//       [--css '["", "STYLE", ...]'] [--verbose 1]
//
// `--css` tries styles against each other: each palette opening or run of
// switches takes the next one, so that their figures come from one run.
// Needs what run.mjs needs.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { AppDriver, pageReadyExpression, visibleWindows, waitUntil } from '../../tests/e2e/support/app_driver.mjs';
import { PixelProbe } from '../../tests/e2e/support/pixel_probe.mjs';
import { XInput } from '../../tests/e2e/support/x_input.mjs';
import { freshHome } from '../scale/notes-home.mjs';
import { median } from '../support/stats.mjs';

const options = { notes: '10000', build: 'build', mode: 'software', what: 'palette,switching', rounds: '1', css: '[""]', verbose: '' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const binary = path.resolve(options.build, 'solvane');
const region = { width: 1100, height: 700 };
const styles = JSON.parse(options.css);

// The page's marks of each key press or click; also when the last chain
// of zero-delay timers ran (the later views are prepared by one after the
// start, and it would take the measured events' time).
const marksScript = `
  window.__marks = [];
  let changes = 0;
  new MutationObserver((records) => { changes += records.length; })
    .observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
  const mark = (kind) => {
    const at = performance.now();
    const entry = { kind };
    changes = 0;
    requestAnimationFrame(() => {
      entry.frame = performance.now() - at;
      entry.changes = changes;
      const after = new MessageChannel();
      after.port1.onmessage = () => { entry.rendered = performance.now() - at; window.__marks.push(entry); };
      after.port2.postMessage(null);
    });
  };
  addEventListener('keydown', () => mark('key'), true);
  addEventListener('mousedown', () => mark('click'), true);
  window.__lastZeroTimer = performance.now();
  const setTimeoutOfPage = window.setTimeout;
  window.setTimeout = (callback, ms, ...rest) =>
    setTimeoutOfPage((...args) => { if (!ms) window.__lastZeroTimer = performance.now(); return callback(...args); }, ms, ...rest);
  const style = document.createElement('style');
  style.textContent = '.cm-cursorLayer { animation: none !important; }';
  document.head.append(style);
  window.__tried = document.head.appendChild(document.createElement('style'));
  return true;`;


// CPU time of a process's main thread in ms (clock ticks of 10 ms).
function mainThreadMs(pid) {
  const fields = readFileSync(`/proc/${pid}/task/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) * 10;
}

// The application's and its web process's ids: those in the driver's session.
function processesOf(driver) {
  const session = spawnSync('ps', ['-o', 'sid=', '-p', String(driver.child.pid)], { encoding: 'utf8' }).stdout.trim();
  const find = (pattern) => spawnSync('pgrep', ['-s', session, '-f', pattern], { encoding: 'utf8' }).stdout.trim().split('\n').filter(Boolean);
  return { web: find('WebKitWebProcess')[0], window: find(binary)[0] };
}

async function screenPoint(session, input, expression) {
  const box = await session.run(`const element = ${expression}; if (!element) return null;
    const box = element.getBoundingClientRect(); return [box.left + box.width / 2, box.top + box.height / 2];`);
  if (!box) throw new Error(`nothing at ${expression}`);
  return [box[0] + input.offset.x, box[1] + input.offset.y];
}

const rows = [];
async function timed(context, what, command) {
  const { session, probe, processes } = context;
  await probe.ask('settle 150');
  await session.run('window.__marks.length = 0; return true;');
  const before = { web: mainThreadMs(processes.web), window: mainThreadMs(processes.window) };
  const answer = await probe.ask(command);
  let mark;
  await waitUntil(async () => (mark = await session.run('return window.__marks.shift() ?? null;')), { what: 'the page marks' });
  // The frames that follow the first one are the event's too.
  await session.frames(3);
  const cpu = { web: mainThreadMs(processes.web) - before.web, window: mainThreadMs(processes.window) - before.window };
  rows.push({ what, pixels: answer === 'timeout' ? NaN : Number(answer), ...mark, webCpu: cpu.web, windowCpu: cpu.window });
}

const tried = (context, css) => context.session.run('window.__tried.textContent = arguments[0]; return true;', css);
const label = (what, css) => (css ? `${what} [${css}]` : what);

async function palette(context, css) {
  const { session, input, probe } = context;
  for (let opening = 0; opening < 4; opening++) {
    const button = await screenPoint(session, input, 'document.querySelector(\'button[aria-label="Search notes and commands"]\')');
    await probe.ask(`move ${Math.round(button[0])} ${Math.round(button[1])}`);
    await timed(context, label('palette open', css), 'click');
    await session.waitFor('document.activeElement?.closest(".command-palette")');
    for (const key of ['n', 'o', 't', 'e', 'space', String(opening + 1)]) await timed(context, label('palette keys', css), `key ${key}`);
    await probe.ask('key Escape');
    await session.waitFor('!document.querySelector(".command-palette")');
  }
}

async function switching(context, css) {
  const { session, input, probe } = context;
  for (let i = 0; i < 12; i++) {
    const point = await screenPoint(session, input, `[...document.querySelectorAll(".note-button:not(.active)")].slice(2, 6)[${i % 4}]`);
    await session.run('window.__benchActive = document.querySelector(".note-button.active"); return true;');
    await probe.ask(`move ${Math.round(point[0])} ${Math.round(point[1])}`);
    await timed(context, label('switching notes', css), 'click');
    await session.waitFor('document.querySelector(".note-button.active") !== window.__benchActive');
  }
}

const home = freshHome(Number(options.notes), 'frames');
const driver = await AppDriver.start({ home, env: { SOLVANE_RENDER_MODE: options.mode } });
try {
  const session = await driver.newSession([], { binary, ready: false });
  await session.waitFor(pageReadyExpression, 120_000);
  await session.run(marksScript);
  await session.waitFor('performance.now() - window.__lastZeroTimer > 1000', 120_000);
  const [window] = visibleWindows('Solvane');
  const input = await XInput.attach(session);
  const probe = new PixelProbe(window.id, { x: Math.max(0, window.width - region.width), y: Math.max(0, window.height - region.height) }, region);
  const context = { session, input, probe, processes: processesOf(driver) };
  try {
    for (let round = 0; round < Number(options.rounds); round++) {
      for (const css of styles) {
        await tried(context, css);
        await session.frames(2);
        if (options.what.includes('palette')) await palette(context, css);
        if (options.what.includes('switching')) await switching(context, css);
      }
    }
  } finally {
    probe.close();
  }
  await session.close();
} finally {
  await driver.stop();
}

const groups = new Map();
for (const row of rows) {
  if (!groups.has(row.what)) groups.set(row.what, []);
  groups.get(row.what).push(row);
}
console.log(`load ${spawnSync('cat', ['/proc/loadavg'], { encoding: 'utf8' }).stdout.trim()}; medians in ms, CPU per event`);
console.log(`${'what'.padEnd(34)} ${'pixels'.padStart(7)} ${'frame'.padStart(7)} ${'rendered'.padStart(9)} ${'changes'.padStart(8)} ${'web CPU'.padStart(8)} ${'window CPU'.padStart(11)}  events`);
for (const [what, all] of groups) {
  const m = (key) => median(all.map((row) => row[key])).toFixed(1);
  const mean = (key) => (all.reduce((sum, row) => sum + row[key], 0) / all.length).toFixed(1);
  console.log(
    `${what.slice(0, 34).padEnd(34)} ${m('pixels').padStart(7)} ${m('frame').padStart(7)} ${m('rendered').padStart(9)} ${m('changes').padStart(8)} ${mean('webCpu').padStart(8)} ${mean('windowCpu').padStart(11)}  ${all.length}`
  );
}
if (options.verbose) for (const row of rows) console.log(JSON.stringify(row));
