// Real keys and the real notes folder for the window tests: keys go to the
// focused application window as X events (xdotool, XTEST), and what the
// application stored is read back from the files on disk.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

import { pageReadyExpression, visibleWindows, waitUntil } from './app_driver.mjs';
import { LiveApp } from './use_app.mjs';

function xdotool(...args) {
  const run = spawnSync('xdotool', args, { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${run.stderr}`);
  return run.stdout;
}

/// The note files of a notes folder: [{ name, text }], "*.md" only.
export function noteFiles(folder) {
  if (!existsSync(folder)) return [];
  return readdirSync(folder)
    .filter((name) => name.endsWith('.md'))
    .map((name) => {
      try {
        return { name, text: readFileSync(join(folder, name), 'utf8') };
      } catch {
        return { name, text: '' }; // replaced between listing and reading
      }
    });
}

/// The body of a note text: the text after its front matter.
export function bodyOf(text) {
  const match = /^---\r?\n[\s\S]*?\r?\n---(?:\r?\n)+/.exec(text);
  return match ? text.slice(match[0].length) : text;
}

/// The id in a note text's front matter, if any.
export function idOf(text) {
  return /^---\r?\n(?:[\s\S]*?\r?\n)?id: *(.+?)\r?\n/.exec(text)?.[1];
}

// A page function: the text of the CodeMirror editor holding `node`.
const editorTextOf = `function editorTextOf(node) {
  const editor = node?.closest?.('.cm-editor');
  const view = editor?.querySelector('.cm-content')?.cmTile?.root?.view;
  return view ? view.state.doc.toString() : '';
}`;

/// The application started under WebKitWebDriver on a fresh HOME, its notes
/// folder, and real keys for its window.
export class RealWindow {
  static async start({ env = {}, prepare } = {}) {
    const app = await LiveApp.start({ env, notes: prepare });
    try {
      const window = new RealWindow(app);
      await window.waitForBoot();
      return window;
    } catch (error) {
      await app.stop();
      throw error;
    }
  }

  constructor(app) {
    this.app = app;
    this.folder = app.folder;
  }

  /// Waits until the page is ready (first load answered, start-up focus
  /// given) and its window is shown.
  async waitForBoot() {
    await this.app.waitFor(pageReadyExpression, 30000);
    await waitUntil(() => visibleWindows().length > 0, { what: 'a visible window' });
    this.windowId = visibleWindows()[0].id;
  }

  #activate() {
    xdotool('windowactivate', '--sync', this.windowId);
  }

  /// Types `text` as real key events, `delay` ms a key.
  type(text, delay = 20) {
    this.#activate();
    xdotool('type', '--delay', String(delay), '--', text);
  }

  /// Presses keys ("Return", "ctrl+n", ...), `delay` ms apart.
  key(keys, delay = 40) {
    this.#activate();
    xdotool('key', '--delay', String(delay), ...[keys].flat());
  }

  /// Clicks the first element matching `selector` (and holding `text`,
  /// when given), scrolled into view, with the real pointer, at the first
  /// point from its top
  /// left (in steps of 8 px, middle row first) where the element itself is
  /// hit, so nothing that covers it takes the click.
  async click(selector, text) {
    const box = await this.app.run(
      `const element = [...document.querySelectorAll(arguments[0])].find((each) => arguments[1] == null || each.textContent.includes(arguments[1]));
       if (!element) return null;
       element.scrollIntoView({ block: 'nearest' });
       const rect = element.getBoundingClientRect();
       const hits = (x, y) => element.contains(document.elementFromPoint(x, y));
       const rows = [rect.top + Math.min(rect.height / 2, 12)];
       for (let y = rect.top + 4; y < rect.bottom; y += 8) rows.push(y);
       for (const y of rows) {
         for (let x = rect.left + Math.min(rect.width / 2, 24); x < rect.right; x += 8) {
           if (hits(x, y)) return { x, y, width: innerWidth, height: innerHeight };
         }
       }
       return null;`,
      selector,
      text ?? null
    );
    if (!box) throw new Error(`nothing shown matches ${selector} ${text ?? ''}`);
    const geometry = xdotool('getwindowgeometry', '--shell', this.windowId);
    const value = (key) => Number(new RegExp(`${key}=(\\d+)`).exec(geometry)[1]);
    // The page fills the window below the menu bar; the pointer moves
    // relative to the window itself.
    const left = value('WIDTH') - box.width;
    const top = value('HEIGHT') - box.height;
    this.#activate();
    xdotool('mousemove', '--window', this.windowId, '--sync', String(Math.round(left + box.x)), String(Math.round(top + box.y)));
    xdotool('click', '1');
  }

  /// Runs a script body in the page (reading state only).
  run(script, ...args) {
    return this.app.run(script, ...args);
  }

  waitFor(expression, timeoutMs) {
    return this.app.waitFor(expression, timeoutMs);
  }

  /// The text of the editor that has the focus ('' when none has it).
  focusedText() {
    return this.app.run(`${editorTextOf} return editorTextOf(document.activeElement);`);
  }

  /// The text of each pane's editor, by pane id ("primary", "secondary",
  /// "split-3", ...); a pane without an editor is missing.
  paneTexts() {
    return this.app.run(`${editorTextOf}
      const texts = {};
      for (const stack of document.querySelectorAll('.editor-pane-stack[data-pane]')) {
        const editor = stack.querySelector('.cm-editor');
        if (editor) texts[stack.dataset.pane] = editorTextOf(editor);
      }
      return texts;`);
  }

  /// Waits until the focused editor's text holds `part` anywhere.
  waitForFocusedText(part, timeoutMs = 15000) {
    return this.app.waitFor(`(() => { ${editorTextOf} return editorTextOf(document.activeElement).includes(${JSON.stringify(part)}); })()`, timeoutMs);
  }

  /// Waits until the focused editor's text ends with `tail`: the keys typed
  /// so far have reached it.
  waitForFocusedTail(tail, timeoutMs = 15000) {
    return this.app.waitFor(`(() => { ${editorTextOf} return editorTextOf(document.activeElement).endsWith(${JSON.stringify(tail)}); })()`, timeoutMs);
  }

  /// The note files now on disk.
  files() {
    return noteFiles(this.folder);
  }

  /// Waits until some note file satisfies `check` (given its text and
  /// name); answers that file.
  async waitForFile(check, timeoutMs = 15000, what = 'a note file') {
    let found;
    try {
      await waitUntil(() => (found = this.files().find((file) => check(file.text, file.name))), { timeoutMs, what });
    } catch (error) {
      const listing = this.files().map((file) => `${file.name}: ${JSON.stringify(bodyOf(file.text).slice(-200))}`);
      throw new Error(`${error.message}; files:\n${listing.join('\n')}`);
    }
    return found;
  }

  /// Waits until the note with `id` holds a body for which `check` holds.
  waitForBody(id, check, timeoutMs) {
    return this.waitForFile((text) => idOf(text) === id && check(bodyOf(text)), timeoutMs, `note ${id}`);
  }

  /// Whether the window is still shown.
  isOpen() {
    return visibleWindows().length > 0;
  }

  stop() {
    return this.app.stop();
  }
}
