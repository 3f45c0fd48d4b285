// The crash stress run: opens notes through the palette with real keys
// (Ctrl+K, part of a note's title, Enter) in the application at 1,000 notes,
// and counts the deaths of its web process. A page that does not come back
// after a death is started again and the run goes on.
//
//   DISPLAY=:N node bench/pixels/palette-opens.mjs [--opens 2000]
//       [--notes 1000] [--mode software|gpu] [--build build]
//
// `--mode` forces the rendering mode (SOLVANE_RENDER_MODE); without it the
// application chooses by itself. Needs an X display with a window manager,
// WebKitWebDriver and xdotool.
import { readFileSync, readdirSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AppDriver, waitUntil } from '../../tests/e2e/support/app_driver.mjs';
import { XInput, xdotool } from '../../tests/e2e/support/x_input.mjs';
import { freshHome } from '../scale/notes-home.mjs';

const options = { opens: '2000', notes: '1000', mode: '', build: 'build' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const opens = Number(options.opens);
const notes = Number(options.notes);
const binary = path.resolve(options.build, 'solvane');
const env = options.mode ? { SOLVANE_RENDER_MODE: options.mode } : {};

// The web processes below `root`, by the process tree in /proc.
function webProcesses(root) {
  const parents = new Map();
  const names = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = readFileSync(`/proc/${entry}/status`, 'utf8');
      parents.set(Number(entry), Number(/PPid:\s+(\d+)/.exec(status)[1]));
      names.set(Number(entry), /Name:\s+(\S+)/.exec(status)[1]);
    } catch {}
  }
  const below = (pid) => {
    for (let at = pid; at > 1; at = parents.get(at) ?? 0) if (at === root) return true;
    return false;
  };
  return new Set([...names].filter(([pid, name]) => name.startsWith('WebKitWebProces') && below(pid)).map(([pid]) => pid));
}

async function start(home) {
  const driver = await AppDriver.start({ home, env });
  const session = await driver.newSession([], { binary });
  await waitUntil(() => session.run('return document.querySelectorAll(".note-button").length > 0;'), { timeoutMs: 60_000, what: 'the notes' });
  await XInput.attach(session);
  return { driver, session, seen: webProcesses(driver.child.pid) };
}

const home = freshHome(notes, 'palette-opens');
let app = await start(home);
let deaths = 0;
let restarts = 0;
let done = 0;
const started = performance.now();
console.log(`palette opens: ${opens} at ${notes} notes, mode ${options.mode || 'chosen by the application'}; load ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} CPUs`);

// One open; false when the page stopped answering.
async function openOnce(i) {
  const number = (i * 379) % notes;
  xdotool('key', 'ctrl+k');
  await app.session.waitFor('document.activeElement?.closest(".command-palette")', 10_000);
  xdotool('type', '--delay', '12', `note ${number} `);
  await app.session.waitFor(`document.querySelector(".command-palette")?.textContent.includes("Note ${number} ")`, 10_000);
  xdotool('key', 'Return');
  await app.session.waitFor('!document.querySelector(".command-palette")', 10_000);
  await app.session.waitFor(`document.querySelector(".cm-content .cm-line")?.textContent.includes("Note ${number} ")`, 10_000);
  return true;
}

while (done < opens) {
  let answered = true;
  try {
    await openOnce(done);
  } catch {
    answered = false;
  }
  const now = webProcesses(app.driver.child.pid);
  const gone = [...app.seen].filter((pid) => !now.has(pid));
  if (gone.length > 0) {
    deaths += gone.length;
    console.log(`  open ${done + 1}: the web process ${gone.join(', ')} ended`);
  }
  for (const pid of now) app.seen.add(pid);
  for (const pid of gone) app.seen.delete(pid);
  if (!answered) {
    // A page that reloaded by itself answers again; otherwise start anew.
    const back = await waitUntil(() => app.session.run('return document.querySelectorAll(".note-button").length > 0;'), { timeoutMs: 15_000 }).then(() => true, () => false);
    if (!back) {
      restarts++;
      console.log(`  open ${done + 1}: the page did not answer; the application is started again`);
      await app.driver.stop();
      app = await start(home);
    } else {
      xdotool('key', 'Escape');
    }
  }
  done++;
  if (done % 100 === 0) console.log(`  ${done} opens, ${deaths} web-process deaths, ${((performance.now() - started) / 1000).toFixed(0)} s`);
}
await app.driver.stop();
console.log(`\n${opens} palette opens at ${notes} notes: ${deaths} web-process deaths, ${restarts} restarts`);
