// What the user feels: a real key press or click (XTest) to the changed
// pixels of the window on the screen (XGetImage of the same 1100x700 region
// for every program, the caret's blink off), for a GTK 3 text view, a bare
// WebKitGTK text area, bare pages whose list of the palette's size or pane
// of the editor's size changes whole with each key, and the editor alone in
// each rendering mode, and the
// application at 0 and 10,000 notes: typing, opening the palette by click,
// typing in the palette and switching notes by click; and typing at the end
// of a 10,000-line note with no blank line beside a structured one of
// 10,000 lines, and opening and typing at the end of a note of one 5 MB
// line; and the start, from the driver's request to the notes shown
// (as bench/scale/run.mjs times it). Rounds are interleaved; figures are medians and p90 of all
// rounds. The page-side figures (a key's dispatch to the page's next frame)
// are those of bench/scale/run.mjs.
//
//   DISPLAY=:N node bench/pixels/run.mjs [--rounds 3] [--keys 30]
//       [--modes gpu,software] [--sizes 0,10000,huge] [--build build]
//       [--before OTHER_BUILD/solvane] [--floors all|none]
//
// Modes: "gpu" and "software" are the application's own (forced through
// SOLVANE_RENDER_MODE; the bare windows take the same WebKit settings);
// "dmabuf-off" and "cpu-painting" are WebKit's other ways of drawing on
// software GL, tried for the choice. `--before` adds a build of the
// application started as it chooses by itself ("before"), for comparison.
// Needs an X display with a window manager (as scripts/test starts one),
// WebKitWebDriver, xdotool and a C compiler with the X11, XTest, GTK and
// WebKitGTK development files.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { buildEditorFixture } from '../../webui/editor/fixtures/build.mjs';
import { AppDriver, AppSession, pageReadyExpression, visibleWindows, waitUntil } from '../../tests/e2e/support/app_driver.mjs';
import { PixelProbe } from '../../tests/e2e/support/pixel_probe.mjs';
import { startPageServer } from '../../tests/e2e/support/server.mjs';
import { XInput, xdotool } from '../../tests/e2e/support/x_input.mjs';
import { bareSession, buildBareWindow } from '../scale/bare-window.mjs';
import { median, p90 } from '../support/stats.mjs';
import { freshHome, noteText, notesHome, scaleWork } from '../scale/notes-home.mjs';

const here = import.meta.dirname;
const options = { rounds: '3', keys: '30', modes: 'gpu,software', sizes: '0,10000,huge', build: 'build', before: '', floors: 'all' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const rounds = Number(options.rounds);
const keyCount = Number(options.keys);
const modeNames = options.modes.split(',').filter(Boolean);
const sizes = options.sizes.split(',').filter(Boolean);
const appBinary = path.resolve(options.build, 'solvane');
const work = path.join(scaleWork, 'pixels');
const region = { width: 1100, height: 700 };

// The WebKit settings of each mode, for the application and the bare window.
const modes = {
  gpu: { env: { SOLVANE_RENDER_MODE: 'gpu' }, bareArgs: [] },
  software: { env: { SOLVANE_RENDER_MODE: 'software' }, bareArgs: ['--acceleration', 'never'] },
  'dmabuf-off': { env: { SOLVANE_RENDER_MODE: 'gpu', WEBKIT_DISABLE_DMABUF_RENDERER: '1' }, bareArgs: [] },
  'cpu-painting': { env: { SOLVANE_RENDER_MODE: 'gpu', WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1', WEBKIT_DISABLE_DMABUF_RENDERER: '1' }, bareArgs: [] }
};
for (const name of modeNames) if (!modes[name]) throw new Error(`no mode ${name}`);

const progress = (text) => process.stderr.write(`    ${text}\n`);

function compile(name, source, libraries) {
  const binary = path.join(work, name);
  const flags = libraries.flatMap((library) => (library.startsWith('-') ? [library] : spawnSync('pkg-config', ['--cflags', '--libs', library], { encoding: 'utf8' }).stdout.trim().split(/\s+/)));
  const built = spawnSync('cc', ['-O2', '-o', binary, path.join(here, source), ...flags], { encoding: 'utf8' });
  if (built.status !== 0) throw new Error(`${source}: ${built.stderr}`);
  return binary;
}

// ------------------------------------------------------------ the probe

/// Key and click to pixels through the probe, 250 ms or more apart.
class Probe extends PixelProbe {
  async keys(names) {
    const found = [];
    for (const name of names) {
      found.push(await this.timed(`key ${name}`));
      await sleep(100);
    }
    return found;
  }

  /// Click to pixels at screen point (x, y), the pointer's hover settled first.
  async click(x, y) {
    await this.ask(`move ${Math.round(x)} ${Math.round(y)}`);
    return this.timed('click');
  }
}

const typedKeys = (count) => Array.from({ length: count }, (_, i) => (i % 6 === 5 ? 'space' : 'a'));

/// The only visible window titled `name`, once it is there.
async function windowNamed(name) {
  let found;
  await waitUntil(() => (found = visibleWindows(name)[0]), { timeoutMs: 30_000, what: `the window "${name}"` });
  return found;
}

function activate(windowId) {
  spawnSync('xdotool', ['windowactivate', windowId]);
  spawnSync('xdotool', ['windowfocus', '--sync', windowId]);
}

// The caret's blink off in every GTK program started with this HOME.
function quietHome(home) {
  mkdirSync(path.join(home, '.config', 'gtk-3.0'), { recursive: true });
  writeFileSync(path.join(home, '.config', 'gtk-3.0', 'settings.ini'), '[Settings]\ngtk-cursor-blink=false\n');
  return home;
}

// The editor's own caret layer blinks by a CSS animation.
const stillCaret = `const style = document.createElement('style');
  style.textContent = '.cm-cursorLayer { animation: none !important; }';
  document.head.append(style); return true;`;

// ------------------------------------------------------------ the floors

// Typed keys into the window, from the region at its top left.
async function typingInto(window, keys) {
  const probe = new Probe(window.id, { x: 0, y: 0 }, region);
  try {
    // The palette's keys are typed afresh from an empty field each time.
    if (!keys) return { typing: await probe.keys(typedKeys(keyCount)) };
    const found = [];
    for (let run = 0; run < Math.ceil(keyCount / keys.length); run++) {
      found.push(...(await probe.keys(keys)));
      for (const _ of keys) await probe.ask('key BackSpace');
    }
    return { typing: found };
  } finally {
    probe.close();
  }
}

async function textView(binary) {
  const child = spawn(binary, ['text view'], { env: { ...process.env, HOME: quietHome(path.join(work, 'floor-home')) }, stdio: 'ignore' });
  try {
    const window = await windowNamed('text view');
    activate(window.id);
    return await typingInto(window);
  } finally {
    child.kill();
  }
}

// Keys into the bare window showing `uri`; `setUp` (a script run with
// `args`) gives them their target.
async function bareTyping(binary, mode, uri, setUp, arg, keys) {
  const driver = await AppDriver.start({ home: quietHome(path.join(work, 'floor-home')), env: modes[mode].env });
  try {
    const session = new AppSession(driver, await bareSession(driver, binary, ['--uri', uri, ...modes[mode].bareArgs]));
    await session.waitFor('document.readyState === "complete"');
    const window = await windowNamed('bare');
    await XInput.attach(session, 'bare');
    await session.run(setUp, arg);
    await session.run(stillCaret);
    return await typingInto(window, keys);
  } finally {
    await driver.stop();
  }
}

const textAreaPage = `data:text/html,${encodeURIComponent('<!doctype html><textarea style="width:600px;height:300px"></textarea>')}`;

const bareTextArea = (binary, mode) => bareTyping(binary, mode, textAreaPage, 'document.querySelector("textarea").focus(); return true;');

// The floor of a palette key in the same web view: a field over a list of
// the palette's size (760x520, 24 rows of text) whose every row changes
// with each key, drawn by nothing but the engine.
const listChangePage = `data:text/html,${encodeURIComponent(`<!doctype html><body style="margin:0;font:14px sans-serif">
  <div style="position:fixed;top:76px;left:0;right:0;margin:0 auto;width:760px;background:#fff">
    <input style="width:700px;margin:14px 18px;font-size:16px;border:0;outline:none">
    <div id="rows" style="height:520px;overflow:hidden;background:#f7f7f5"></div>
  </div>
  <script>
    const rows = document.getElementById('rows');
    const words = 'the of and a to in is you that it he was for on are as with his they at be this have from or one had by word'.split(' ');
    const show = (query) => {
      let seed = query.length * 7919 + 13;
      const word = () => words[(seed = (seed * 1103515245 + 12345) % 2147483648) % words.length];
      rows.replaceChildren(...Array.from({ length: 24 }, (_, i) => {
        const row = document.createElement('div');
        row.style.cssText = 'padding:2px 8px;white-space:nowrap;overflow:hidden';
        row.textContent = 'L' + (i + 1) + ' ' + query + ' ' + Array.from({ length: 12 }, word).join(' ');
        return row;
      }));
    };
    document.querySelector('input').addEventListener('input', (event) => show(event.target.value));
    show('');
  </script>`)}`;

// The floor of switching notes in the same web view: a pane of the
// editor's size (870x700, 34 lines of text) whose text is replaced whole
// at each key, drawn by nothing but the engine.
const paneChangePage = `data:text/html,${encodeURIComponent(`<!doctype html><body style="margin:0;font:15px sans-serif">
  <div id="pane" style="position:fixed;left:230px;top:0;width:870px;height:700px;overflow:hidden;background:#fff"></div>
  <script>
    const pane = document.getElementById('pane');
    const words = 'the of and a to in is you that it he was for on are as with his they at be this have from or one had by word'.split(' ');
    let shown = 0;
    const show = () => {
      let seed = ++shown * 7919 + 13;
      const word = () => words[(seed = (seed * 1103515245 + 12345) % 2147483648) % words.length];
      pane.replaceChildren(...Array.from({ length: 34 }, () => {
        const line = document.createElement('div');
        line.style.cssText = 'padding:0 24px;line-height:20px;white-space:nowrap;overflow:hidden';
        line.textContent = Array.from({ length: 16 }, word).join(' ');
        return line;
      }));
    };
    addEventListener('keydown', show);
    show();
  </script>`)}`;

const barePaneChange = async (binary, mode) => {
  const found = await bareTyping(binary, mode, paneChangePage, 'return true;');
  return { 'pane-sized change': found.typing };
};

const bareListChange = async (binary, mode) => {
  const found = await bareTyping(binary, mode, listChangePage, 'document.querySelector("input").focus(); return true;', null, ['n', 'o', 't', 'e', 'space', '1']);
  return { 'palette-sized change': found.typing };
};

const editorAlone = (binary, mode, editorUrl) =>
  bareTyping(
    binary,
    mode,
    editorUrl,
    `const { view } = window.editorFixture; window.editorFixture.load(arguments[0]);
     view.focus(); view.dispatch({ selection: { anchor: view.state.doc.length } }); return true;`,
    noteText(1).replace(/^---\n[\s\S]*?\n---\n/, '')
  );

// -------------------------------------------------------- the application

// A folder of two notes of 10,000 lines: one block with no blank line, and
// one of headings and short paragraphs.
function hugeHome() {
  const home = path.join(work, 'home-huge');
  const folder = path.join(home, 'Documents', 'Solvane');
  mkdirSync(folder, { recursive: true });
  const line = (i) => `line ${i} of the pasted text, with words that run on and on`;
  const block = ['# One block', ...Array.from({ length: 10_000 }, (_, i) => line(i))];
  const structured = ['# Structured'];
  for (let i = 0; structured.length < 10_000; i++) {
    structured.push(i % 10 === 0 ? `## Part ${i}` : line(i), ...(i % 3 === 2 ? [''] : []));
  }
  writeFileSync(path.join(folder, 'One block.md'), `${block.join('\n')}\n`);
  writeFileSync(path.join(folder, 'Structured.md'), `${structured.join('\n')}\n`);
  // One line of 5 MB, as a pasted image makes, at the note's end.
  writeFileSync(path.join(folder, 'Pasted image.md'), `# Pasted image\n\n![shot](data:image/png;base64,${'iVBORw0KGgo'.repeat(480_000)})`);
  const copy = path.join(work, 'run-huge');
  spawnSync('rm', ['-rf', copy]);
  spawnSync('cp', ['-a', home, copy]);
  return copy;
}

// The centre of the element that `expression` answers, in screen points.
async function screenPoint(session, input, expression) {
  const box = await session.run(`const element = ${expression}; if (!element) return null;
    const box = element.getBoundingClientRect(); return [box.left + box.width / 2, box.top + box.height / 2];`);
  if (!box) throw new Error(`nothing at ${expression}`);
  return [box[0] + input.offset.x, box[1] + input.offset.y];
}

async function typeAtEnd(session, probe) {
  await session.run('document.querySelector(".cm-content")?.focus(); return true;');
  xdotool('key', 'ctrl+End');
  await session.waitFor('document.activeElement?.closest(".cm-content")');
  return probe.keys(typedKeys(keyCount));
}

// Answers the click's time to the first changed pixels, and in `shown`
// the time until the editor shows the note.
async function openNoteTitled(session, input, probe, title) {
  const point = await screenPoint(session, input, `[...document.querySelectorAll('.note-button')].find((each) => each.textContent.includes(${JSON.stringify(title)}))`);
  const clicked = performance.now();
  const pixels = await probe.click(...point);
  await session.waitFor(`document.querySelector('.note-button.active')?.textContent.includes(${JSON.stringify(title)}) && document.querySelector('.cm-content')?.textContent.includes(${JSON.stringify(title)})`, 60_000);
  const shown = performance.now() - clicked;
  await session.frames(3);
  return { pixels, shown };
}

async function measureHuge(session, input, probe) {
  await openNoteTitled(session, input, probe, 'One block');
  const block = await typeAtEnd(session, probe);
  await openNoteTitled(session, input, probe, 'Structured');
  const structured = await typeAtEnd(session, probe);
  const opened = await openNoteTitled(session, input, probe, 'Pasted image');
  const longLine = await typeAtEnd(session, probe);
  return {
    'typing, one 10,000-line block': block,
    'typing, structured 10,000 lines': structured,
    'open one 5 MB line (click)': [opened.pixels],
    'open one 5 MB line, shown': [opened.shown],
    'typing, one 5 MB line': longLine
  };
}

async function measureWorkspace(session, input, probe, count) {
  const found = {};
  progress('typing');
  found.typing = await typeAtEnd(session, probe);
  progress('palette');
  found['palette open (click)'] = [];
  found['palette keys'] = [];
  for (let opening = 0; opening < 4; opening++) {
    const button = await screenPoint(session, input, 'document.querySelector(\'button[aria-label="Search notes and commands"]\')');
    found['palette open (click)'].push(await probe.click(...button));
    await session.waitFor('document.activeElement?.closest(".command-palette")');
    found['palette keys'].push(...(await probe.keys(['n', 'o', 't', 'e', 'space', String(opening + 1)])));
    await probe.ask('key Escape');
    await session.waitFor('!document.querySelector(".command-palette")');
  }
  if (count > 0) {
    progress('switching notes');
    found['switching notes (click)'] = [];
    for (let i = 0; i < 12; i++) {
      const point = await screenPoint(session, input, `[...document.querySelectorAll(".note-button:not(.active)")].slice(2, 6)[${i % 4}]`);
      await session.run('window.__benchActive = document.querySelector(".note-button.active"); return true;');
      found['switching notes (click)'].push(await probe.click(...point));
      await session.waitFor('document.querySelector(".note-button.active") !== window.__benchActive');
    }
  }
  return found;
}

async function runApp(binary, env, size) {
  const home = quietHome(size === 'huge' ? hugeHome() : freshHome(Number(size), 'pixels'));
  const driver = await AppDriver.start({ home, env });
  try {
    const requested = performance.now();
    const session = await driver.newSession([], { binary, ready: false });
    const shownExpression = `!document.querySelector(".notes-loading") && !!document.querySelector(${size === '0' ? '".cm-content"' : '".note-button"'})`;
    await waitUntil(() => session.run(`return ${shownExpression};`), { timeoutMs: 120_000, what: 'the notes' });
    const shown = performance.now() - requested;
    await session.waitFor(pageReadyExpression, 60_000);
    await session.run(stillCaret);
    const window = await windowNamed('Solvane');
    const input = await XInput.attach(session);
    const probe = new Probe(window.id, { x: Math.max(0, window.width - region.width), y: Math.max(0, window.height - region.height) }, region);
    try {
      const found = size === 'huge' ? await measureHuge(session, input, probe) : await measureWorkspace(session, input, probe, Number(size));
      return { 'start to notes shown': [shown], ...found };
    } finally {
      probe.close();
      await session.close();
    }
  } finally {
    await driver.stop();
  }
}

// ------------------------------------------------------------------- main

mkdirSync(work, { recursive: true });
const textViewBinary = compile('text-view', 'text_view.c', ['gtk+-3.0']);
const bare = buildBareWindow(work);
const editorPage = options.floors === 'none' ? null : await startPageServer(await buildEditorFixture(path.join(work, 'editor-page')));
for (const size of sizes) if (size !== 'huge') notesHome(Number(size));

// Each program: a name and how to run it once.
const programs = [];
if (options.floors !== 'none') {
  programs.push({ name: 'GTK 3 text view', run: () => textView(textViewBinary) });
  for (const mode of modeNames) programs.push({ name: `bare text area, ${mode}`, run: () => bareTextArea(bare, mode) });
  for (const mode of modeNames) programs.push({ name: `editor alone, ${mode}`, run: () => editorAlone(bare, mode, editorPage.url) });
  for (const mode of modeNames) programs.push({ name: `bare list change, ${mode}`, run: () => bareListChange(bare, mode) });
  for (const mode of modeNames) programs.push({ name: `bare pane change, ${mode}`, run: () => barePaneChange(bare, mode) });
}
for (const size of sizes) {
  const label = size === 'huge' ? 'two 10,000-line notes' : `${Number(size).toLocaleString('en')} notes`;
  if (options.before) programs.push({ name: `app before, ${label}`, run: () => runApp(path.resolve(options.before), {}, size) });
  for (const mode of modeNames) programs.push({ name: `app ${mode}, ${label}`, run: () => runApp(appBinary, modes[mode].env, size) });
}

const results = new Map(programs.map((program) => [program.name, {}]));
const loads = [];
console.log(`key to pixels: ${rounds} rounds of ${keyCount} keys; load ${os.loadavg().map((each) => each.toFixed(1)).join(' ')} on ${os.cpus().length} CPUs`);
for (let round = 0; round < rounds; round++) {
  for (const program of programs) {
    progress(`round ${round + 1}: ${program.name}`);
    loads.push(os.loadavg()[0]);
    const found = await program.run();
    const kept = results.get(program.name);
    for (const [what, values] of Object.entries(found)) (kept[what] ??= []).push(...values);
  }
}
console.log(`load during the run: ${Math.min(...loads).toFixed(1)} to ${Math.max(...loads).toFixed(1)} (1-minute averages)\n`);
console.log(`${'program'.padEnd(36)} ${'what'.padEnd(34)} median      p90   samples (lost)`);
for (const [name, found] of results) {
  for (const [what, values] of Object.entries(found)) {
    const lost = values.filter((value) => !Number.isFinite(value)).length;
    console.log(`${name.padEnd(36)} ${what.padEnd(34)} ${median(values).toFixed(1).padStart(6)} ms ${p90(values).toFixed(1).padStart(6)} ms   ${values.length}${lost ? ` (${lost})` : ''}`);
  }
}
console.log('\nThe page side (key dispatch to the next frame): node bench/scale/run.mjs');
await editorPage?.close();
