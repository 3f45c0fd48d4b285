// The surfaces of the window the walk goes through and the actions each
// offers. Every action is chosen by the walk's random source, acts with
// real keys and clicks, and tells the model what it typed and which notes
// it acted on (`touched`). An action that finds its surface missing says so
// as a fault: a user would have seen it fail.
import { spawnSync } from 'node:child_process';

import { waitUntil } from '../e2e/support/app_driver.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// A page function: the focused editor's view, its note number and place.
const focusedEditor = `function focusedEditor() {
  const node = document.activeElement;
  const editor = node?.closest?.('.cm-editor');
  const view = editor?.querySelector('.cm-content')?.cmTile?.root?.view;
  if (!view) return null;
  const text = view.state.doc.toString();
  const ref = /^ref-(\\d+)$/m.exec(text);
  const lines = text.split('\\n');
  const refLine = lines.findIndex((line) => /^ref-\\d+$/.test(line));
  const cursorLine = view.state.doc.lineAt(view.state.selection.main.head).number - 1;
  return {
    ref: ref ? Number(ref[1]) : null,
    pane: editor.closest('.editor-pane-stack')?.dataset.pane ?? null,
    readOnly: view.state.readOnly,
    linesAfterRef: refLine < 0 ? 0 : lines.length - 1 - refLine,
    lastLine: lines.at(-1),
    cursorLine,
    inCode: (() => { let open = false; for (let n = 0; n < cursorLine; n++) if (/^\\s*\`\`\`/.test(lines[n])) open = !open; return open; })()
  };
}`;

const animating = `document.getAnimations().some((each) => each.playState === 'running' && each.effect?.getTiming().iterations !== Infinity)`;

/// What the page shows now, read before each choice, once what opens or
/// closes has finished moving.
export async function readSurface(app) {
  await app.waitFor(`!(${animating})`, 5000).catch(() => undefined);
  await app.frames(2);
  return app.run(`${focusedEditor}
    const shown = (selector) => [...document.querySelectorAll(selector)].some((each) => each.checkVisibility());
    return {
      editor: focusedEditor(),
      palette: shown('.command-palette'),
      settings: shown('.settings-modal'),
      history: shown('.history-panel'),
      dialog: shown('.dialog'),
      tagPicker: shown('.tag-picker-input'),
      modal: shown('.keyboard-shortcuts-modal') || shown('.note-stats-modal'),
      search: document.activeElement?.closest?.('.note-search-bar, .search-bar, [role=search]') != null,
      panes: document.querySelectorAll('.editor-pane-stack[data-pane]').length,
      tabs: document.querySelectorAll('.editor-tab').length,
      rows: document.querySelectorAll('.note-button').length,
      filters: [...document.querySelectorAll('.tag-button-label')].filter((each) => each.checkVisibility()).map((each) => each.textContent.trim()),
      restore: shown('.read-only-bar .version-preview-restore'),
      versionShown: shown('.version-diff') || shown('.version-preview-bar:not(.read-only-bar)'),
      versions: document.querySelectorAll('.history-version-select').length,
      view: shown('.todos-workspace') ? 'todos' : shown('.collections-workspace') ? 'collections' : 'notes',
      theme: document.querySelector('main.workspace')?.className.match(/theme-(\\w+)/)?.[1] ?? null,
      width: innerWidth
    };`);
}

/// Actions that still trip over faults not yet mended, left out unless the
/// walk is asked for all: a word typed after Ctrl+Shift+H or Ctrl+Shift+X
/// into the empty pair in a new note can come out reversed; the Todos or Collections view chosen in the
/// palette leaves no element focused.
export const heldBack = new Set(['highlightWord', 'paletteView']);

export class Surfaces {
  constructor({ window, model, random, windowId, log, all = false }) {
    this.all = all;
    this.w = window;
    this.model = model;
    this.random = random;
    this.windowId = windowId;
    this.log = log;
  }

  xdotool(...args) {
    const run = spawnSync('xdotool', args, { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${run.stderr}`);
  }

  keys(...names) {
    this.w.key(names, 40);
  }

  type(text) {
    this.w.type(text, 15);
  }

  /// Waits for `expression` in the page; false (and a fault) when it never holds.
  async expect(expression, what, faults, timeoutMs = 10000) {
    try {
      await this.w.waitFor(expression, timeoutMs);
      return true;
    } catch {
      faults.push(what);
      return false;
    }
  }

  /// The actions open to the walk on the surface now, as [weight, name].
  choices(surface) {
    const open = this.open(surface);
    return this.all ? open : open.filter(([, name]) => !heldBack.has(name));
  }

  open(surface) {
    const { editor } = surface;
    if (surface.dialog) return [[1, 'dialogCancel'], [1, 'dialogConfirm'], [1, 'typeStray']];
    if (surface.palette) return [[3, 'paletteOpenNote'], [2, 'paletteCommand'], [1, 'paletteView'], [1, 'paletteStray']];
    if (surface.settings) return [[3, 'settingsChange'], [1, 'settingsClose']];
    if (surface.tagPicker) return [[2, 'tagPickerAdd'], [1, 'tagPickerCancel']];
    if (surface.modal) return [[1, 'escape']];
    if (surface.view !== 'notes') return [[3, 'filter'], [2, 'palette'], [1, 'settings'], [1, 'resize'], [1, 'rightClick'], [1, 'sidebarToggle']];
    const choices = [
      [3, 'palette'],
      [1, 'settings'],
      [2, 'clickNote'],
      [1, 'newNote'],
      [1, 'newTab'],
      [1, 'toggleHistory'],
      [1, 'resize'],
      [1, 'rightClick'],
      [1, 'sidebarToggle'],
      [1, 'focusMode'],
      [1, 'filter']
    ];
    if (surface.tabs > 1) choices.push([2, 'clickTab'], [1, 'closeTab']);
    if (surface.panes > 1) choices.push([2, 'clickPane'], [1, 'closeSplit']);
    if (surface.panes < 6) choices.push([1, 'splitRight'], [1, 'splitDown']);
    if (surface.restore) choices.push([3, 'restoreShown']);
    if (surface.history && surface.versions > 0) choices.push([2, 'pickVersion']);
    if (editor && editor.ref !== null && !editor.readOnly && !surface.versionShown) {
      choices.push(
        [12, 'typeWords'],
        [3, 'listItems'],
        [3, 'formatWord'],
        [1, 'highlightWord'],
        [2, 'slash'],
        [1, 'slashInCode'],
        [1, 'record'],
        [1, 'toggleTask'],
        [2, 'saveVersion'],
        [1, 'tagPicker'],
        [1, 'archive'],
        [1, 'delete'],
        [1, 'searchBar']
      );
    } else if (editor?.readOnly || surface.versionShown) {
      choices.push([2, 'typeStray']);
    } else {
      choices.push([3, 'clickPane']);
    }
    return choices;
  }

  /// Runs `name` on `surface`; answers { touched, faults, note }.
  async run(name, surface) {
    const step = { touched: new Set(), faults: [], note: '' };
    const ref = surface.editor?.ref;
    if (ref != null) step.touched.add(ref);
    await this[name](surface, step);
    return step;
  }

  // ---- the editor ---------------------------------------------------------

  async typeWords({ editor }, step) {
    // The note's end: Up and End go by the wrapped lines on the screen.
    this.keys('ctrl+End');
    if (this.random.chance(0.4)) this.keys('Return');
    const words = Array.from({ length: 1 + this.random.below(3) }, () => this.model.word(this.stepNo));
    this.type(` ${words.join(' ')}`);
    for (const word of words) this.model.typedInto(editor.ref, word);
    step.note = words.join(' ');
  }

  async listItems({ editor }, step) {
    const marker = this.random.pick(['- ', '- [ ] ', '1. ', '* ', '> ']);
    this.keys('ctrl+End', 'Return', 'Return');
    const words = [];
    const count = 1 + this.random.below(3);
    for (let item = 0; item < count; item++) {
      const word = this.model.word(this.stepNo);
      words.push(word);
      if (item === 0) this.type(`${marker}${word}`);
      else {
        this.keys('Return');
        if (this.random.chance(0.3)) this.keys(this.random.pick(['Tab', 'shift+Tab']));
        this.type(word);
      }
      this.model.typedInto(editor.ref, word);
    }
    step.note = `${JSON.stringify(marker)} ${words.join(' ')}`;
  }

  async formatWord(surface, step) {
    await this.formatted(surface, step, this.random.pick(['ctrl+b', 'ctrl+i', 'ctrl+u', 'ctrl+e']));
  }

  /// Highlight or strikethrough, then a word typed into the empty pair.
  async highlightWord(surface, step) {
    await this.formatted(surface, step, this.random.pick(['ctrl+shift+h', 'ctrl+shift+x']));
  }

  async formatted({ editor }, step, format) {
    this.keys('ctrl+End', 'Return');
    const word = this.model.word(this.stepNo);
    if (this.random.chance(0.5)) {
      // Format a typed word: type it, select its line, format the selection.
      this.type(word);
      this.keys('Home', 'shift+End', format, 'End');
    } else {
      this.keys(format);
      this.type(word);
      this.keys('End');
    }
    this.model.typedInto(editor.ref, word);
    step.note = `${format} ${word}`;
  }

  async slash({ editor }, step) {
    await this.freshLine();
    this.type('/');
    const listed = await this.expect("document.querySelector('.cm-tooltip-autocomplete') !== null", 'typing "/" at a line start shows no slash list', step.faults);
    if (!listed) return;
    if (this.random.chance(0.2)) {
      this.keys('Escape');
      step.note = 'closed';
    } else {
      const downs = this.random.below(16);
      this.keys(...Array(downs).fill('Down'), 'Return');
      step.note = `item ${downs}`;
    }
    await this.w.app.frames(2);
    const word = this.model.word(this.stepNo);
    this.type(word);
    this.keys('ctrl+End');
    this.model.typedInto(editor.ref, word);
    step.note += ` ${word}`;
  }

  /// A path typed in a code block: "/" inside code is text.
  async slashInCode({ editor }, step) {
    const word = this.model.word(this.stepNo);
    const after = this.model.word(this.stepNo);
    await this.freshLine();
    this.type('```bash');
    this.keys('Return');
    this.type(`cd ${word} /`);
    this.keys('Return');
    this.type(after);
    this.keys('Return');
    this.type('```');
    this.keys('ctrl+End');
    this.model.typedInto(editor.ref, word);
    this.model.typedInto(editor.ref, after);
    step.note = `${word} / ${after}`;
  }

  /// Puts the cursor on a new empty line at the note's end, out of any list
  /// or quote that Enter carried on.
  async freshLine() {
    this.keys('ctrl+End', 'Return');
    for (let tries = 0; tries < 3; tries++) {
      const line = await this.w.app.run(`const view = document.activeElement?.closest('.cm-editor')?.querySelector('.cm-content')?.cmTile?.root?.view;
        return view ? view.state.doc.lineAt(view.state.selection.main.head).text : '';`);
      if (line === '') return;
      // A quote or list marker that Enter carried on: take it away.
      if (/^[\s>*+\-\d.\[\]xX]*$/.test(line)) this.keys('shift+Home', 'BackSpace');
      else this.keys('Return');
    }
  }

  async record({ editor }, step) {
    await this.freshLine();
    this.type(':::');
    const listed = await this.expect("document.querySelector('.cm-tooltip-autocomplete') !== null", 'typing ":::" at a line start shows no record list', step.faults);
    if (!listed) return;
    this.keys(this.random.chance(0.7) ? 'Return' : 'Escape');
    await this.w.app.frames(2);
    const word = this.model.word(this.stepNo);
    this.keys('ctrl+End', 'Return', 'Return');
    this.type(word);
    this.model.typedInto(editor.ref, word);
    step.note = word;
  }

  async toggleTask({ editor }, step) {
    this.keys('ctrl+End', 'Return');
    const word = this.model.word(this.stepNo);
    this.type(word);
    this.keys('ctrl+shift+Return');
    if (this.random.chance(0.5)) this.keys('ctrl+shift+Return');
    this.model.typedInto(editor.ref, word);
    step.note = word;
  }

  async saveVersion(_surface, step) {
    this.keys('ctrl+shift+s');
    step.note = 'saved';
  }

  async searchBar({ editor }, step) {
    this.keys('ctrl+f');
    const open = await this.expect('document.activeElement?.tagName === "INPUT"', 'Ctrl+F put the focus in no search field', step.faults);
    if (!open) return;
    const words = this.model.typed.get(editor.ref) ?? [];
    this.type(words.length > 0 ? this.random.pick(words).slice(0, 3) : 'ref');
    if (this.random.chance(0.5)) this.keys('Return');
    this.keys('Escape');
  }

  // ---- notes, tabs and panes ---------------------------------------------

  /// Types a new note's title and ref line into the editor that the new
  /// note opened in.
  async fillNewNote(step, faults) {
    const opened = await this.expect(
      `(() => { ${focusedEditor} const e = focusedEditor(); return e && e.ref === null && !e.readOnly; })()`,
      'the new note has no focused editor',
      faults
    );
    if (!opened) return;
    const ref = 1000 + this.model.nextRef++;
    const word = this.model.word(this.stepNo);
    this.type(`Walk note ${ref}`);
    this.keys('Return', 'Return');
    this.type(`ref-${ref}`);
    this.keys('Return');
    this.type(word);
    this.model.typedInto(ref, word);
    step.touched.add(ref);
    step.note = `ref-${ref}`;
  }

  async newNote(_surface, step) {
    this.keys('ctrl+n');
    await this.fillNewNote(step, step.faults);
  }

  async newTab(_surface, step) {
    this.keys('ctrl+t');
    await this.fillNewNote(step, step.faults);
  }

  async clickNote(surface, step) {
    if (surface.rows === 0) return;
    const index = this.random.below(surface.rows);
    await this.clickNth('.note-button', index);
    step.note = `row ${index}`;
  }

  async clickTab(surface, step) {
    const index = this.random.below(surface.tabs);
    await this.clickNth('.editor-tab', index);
    step.note = `tab ${index}`;
  }

  async closeTab(surface, step) {
    const index = this.random.below(surface.tabs);
    await this.clickNth('.editor-tab-close', index, true);
    step.note = `tab ${index}`;
  }

  async clickPane(surface, step) {
    const index = this.random.below(Math.max(surface.panes, 1));
    await this.clickNth('.editor-pane-stack[data-pane] .cm-content', index);
    step.note = `pane ${index}`;
    const ref = (await readSurface(this.w.app)).editor?.ref;
    if (ref != null) step.touched.add(ref);
  }

  async splitRight(_surface, step) {
    this.keys('ctrl+alt+backslash');
    step.note = 'right';
  }

  async splitDown(_surface, step) {
    this.keys('ctrl+alt+minus');
    step.note = 'down';
  }

  async closeSplit(_surface, step) {
    this.keys('ctrl+alt+w');
    step.note = 'closed';
  }

  async archive(_surface, step) {
    this.keys('ctrl+shift+a');
    step.note = 'archived';
  }

  async delete(_surface, step) {
    this.keys('ctrl+shift+d');
    step.note = 'deleted';
  }

  async filter(surface, step) {
    const wanted = surface.filters.filter((label) => ['All Notes', 'Archived', 'Recently Deleted', 'All Todos', 'All Collections'].includes(label));
    if (wanted.length === 0) return;
    const label = this.random.pick(wanted);
    const index = await this.w.app.run(`return [...document.querySelectorAll('.tag-button')].filter((each) => each.checkVisibility()).findIndex((each) => each.querySelector('.tag-button-label')?.textContent.trim() === arguments[0]);`, label);
    await this.clickNth('.tag-button', index);
    step.note = label;
  }

  async restoreShown(surface, step) {
    // Only the primary pane shows archived and deleted notes.
    const ref = await this.shownRef();
    if (ref != null) step.touched.add(ref);
    await this.clickNth('.read-only-bar .version-preview-restore', 0);
    step.note = `ref-${ref}`;
  }

  /// The note number of the primary pane's editor.
  shownRef() {
    return this.w.app.run(`const view = document.querySelector('.editor-pane-stack[data-pane="primary"] .cm-content')?.cmTile?.root?.view;
      const match = view && /^ref-(\\d+)$/m.exec(view.state.doc.toString());
      return match ? Number(match[1]) : null;`);
  }

  // ---- version history ---------------------------------------------------

  async toggleHistory(surface, step) {
    this.keys('ctrl+alt+h');
    step.note = surface.history ? 'closed' : 'opened';
  }

  async pickVersion(surface, step) {
    const index = this.random.below(surface.versions);
    await this.clickNth('.history-version-select', index);
    step.note = `version ${index}`;
  }

  // ---- fields that are no note ------------------------------------------

  async typeStray(_surface, step) {
    const word = this.model.strayWord(this.stepNo);
    this.type(word);
    step.note = word;
  }

  async palette(surface, step) {
    this.paletteOver = surface.view;
    this.keys('ctrl+k');
    await this.expect("document.activeElement?.classList.contains('command-palette-input')", 'Ctrl+K shows no focused palette field', step.faults);
  }

  async paletteOpenNote(_surface, step) {
    const titles = await this.w.app.run(`return [...document.querySelectorAll('.note-button .note-title')].map((each) => each.textContent.trim()).filter((title) => title.startsWith('Walk note'));`);
    const title = titles.length > 0 ? this.random.pick(titles) : 'Walk note';
    this.keys('ctrl+a');
    this.type(title);
    await this.w.app.frames(2);
    this.keys(...Array(this.random.below(3)).fill('Down'), 'Return');
    step.note = title;
    await this.w.app.frames(2);
    const ref = (await readSurface(this.w.app)).editor?.ref;
    if (ref != null) step.touched.add(ref);
  }

  async paletteCommand(surface, step) {
    // A new tab opens over the notes, not over the Todos or Collections view.
    const tab = this.paletteOver === 'notes' ? ['New Tab'] : [];
    await this.paletteRun(step, this.random.pick(['Split Right', 'Split Down', 'Close Split', 'Toggle Sidebar', 'All Notes', 'Archived', 'Recently Deleted', 'Toggle Formatting Bar', 'Keyboard Shortcuts', ...tab]));
  }

  async paletteView(surface, step) {
    await this.paletteRun(step, this.random.pick(['All Todos', 'All Collections']));
  }

  async paletteRun(step, command) {
    this.keys('ctrl+a');
    this.type(command);
    await this.w.app.frames(2);
    this.keys('Return');
    step.note = command;
    if (command === 'New Tab') await this.fillNewNote(step, step.faults);
  }

  async paletteStray(_surface, step) {
    const word = this.model.strayWord(this.stepNo);
    this.keys('ctrl+a');
    this.type(word);
    this.keys(this.random.pick(['Return', 'Escape']));
    this.keys('Escape');
    step.note = word;
  }

  async settings(_surface, step) {
    this.keys('ctrl+comma');
    await this.expect("document.querySelector('.settings-modal') !== null", 'Ctrl+, shows no settings', step.faults);
  }

  /// Picks another value of one of the settings' lists with the keyboard:
  /// Tab to the list, then a letter of the value's label.
  async settingsChange(_surface, step) {
    const [row, choices] = this.random.pick([
      [0, ['l', 'd', 'a']],
      [1, ['s', 'm']],
      [2, ['m', 'r']],
      [3, ['s', 'h']]
    ]);
    const target = `document.querySelectorAll('.settings-modal select')[${row}]`;
    for (let tab = 0; tab < 8; tab++) {
      if (await this.w.app.run(`return document.activeElement === ${target};`)) break;
      this.keys('Tab');
    }
    if (!(await this.w.app.run(`return document.activeElement === ${target};`))) {
      step.faults.push(`Tab never reached the settings list ${row}`);
      return;
    }
    const letter = this.random.pick(choices);
    this.keys(letter);
    step.note = `list ${row} ${letter}`;
  }

  async settingsClose(_surface, step) {
    this.keys('Escape');
    step.note = 'closed';
  }

  async tagPicker(surface, step) {
    const pane = surface.editor?.pane ?? 'primary';
    if (!(await this.clickNth(`.editor-pane-stack[data-pane="${pane}"] .tag-add`, 0))) return; // no tag bar in this pane
    await this.expect("document.activeElement?.classList.contains('tag-picker-input')", 'the tag picker field has no focus', step.faults);
  }

  async tagPickerAdd(surface, step) {
    const tag = this.random.pick(['walk', 'walk/deep', 'errand', 'walk/deep/er']);
    this.type(tag);
    this.keys('Return');
    if (this.random.chance(0.5)) this.keys('Escape');
    step.note = tag;
  }

  async tagPickerCancel(_surface, step) {
    this.keys('Escape');
    step.note = 'closed';
  }

  async dialogCancel(_surface, step) {
    await this.clickNth('.dialog .dialog-cancel', 0);
  }

  async dialogConfirm(surface, step) {
    const ref = await this.shownRef();
    if (ref != null) step.touched.add(ref);
    await this.clickNth('.dialog .dialog-confirm', 0);
  }

  async escape(_surface, step) {
    this.keys('Escape');
  }

  // ---- the window ----------------------------------------------------------

  async resize(_surface, step) {
    const [width, height] = this.random.pick([
      [680, 760],
      [900, 700],
      [1320, 800],
      [1500, 900]
    ]);
    this.xdotool('windowsize', String(this.windowId), String(width), String(height));
    await waitUntil(async () => Math.abs((await this.w.app.run('return innerWidth;')) - width) < 40, { timeoutMs: 10000, what: 'the resize' }).catch(() =>
      step.faults.push(`the window did not take the width ${width}`)
    );
    step.note = `${width}x${height}`;
  }

  async sidebarToggle(_surface, step) {
    this.keys('ctrl+alt+s');
  }

  async focusMode(_surface, step) {
    this.keys('ctrl+shift+period');
  }

  /// A right click where the walk points; the web view must show no menu
  /// of its own, but for the editing menu of the editor's text. Escape
  /// closes what opened.
  async rightClick(_surface, step) {
    const selector = this.random.pick(['.note-button', '.cm-content', '.tag-button', '.editor-tab', '.notes-column']);
    const count = await this.w.app.run(`return document.querySelectorAll(arguments[0]).length;`, selector);
    if (count === 0) return;
    await this.clickNth(selector, this.random.below(count), false, 3);
    step.note = selector;
    await sleep(300);
    step.checkNow = true;
    step.menuAllowed = selector === '.cm-content';
  }

  /// Clicks the `index`th visible element matching `selector` with the
  /// real pointer.
  async clickNth(selector, index, hover = false, button = 1) {
    const box = await this.w.app.run(
      `const element = [...document.querySelectorAll(arguments[0])].filter((each) => each.checkVisibility())[arguments[1]];
       if (!element) return null;
       element.scrollIntoView({ block: 'nearest' });
       const rect = element.getBoundingClientRect();
       const points = [];
       for (let y = rect.top + Math.min(rect.height / 2, 12); y < rect.bottom; y += 8)
         for (let x = rect.left + Math.min(rect.width / 2, 24); x < rect.right; x += 8) points.push([x, y]);
       const hit = points.find(([x, y]) => element.contains(document.elementFromPoint(x, y)));
       return hit ? { x: hit[0], y: hit[1], width: innerWidth, height: innerHeight } : null;`,
      selector,
      index
    );
    if (!box) return false;
    const geometry = spawnSync('xdotool', ['getwindowgeometry', '--shell', String(this.windowId)], { encoding: 'utf8' }).stdout;
    const value = (key) => Number(new RegExp(`${key}=(\\d+)`).exec(geometry)[1]);
    const left = value('WIDTH') - box.width;
    const top = value('HEIGHT') - box.height;
    this.xdotool('windowactivate', '--sync', String(this.windowId));
    if (hover) {
      this.xdotool('mousemove', '--window', String(this.windowId), '--sync', String(Math.round(left + box.x)), String(Math.round(top + box.y)));
      await sleep(150);
    }
    this.xdotool('mousemove', '--window', String(this.windowId), String(Math.round(left + box.x)), String(Math.round(top + box.y)), 'click', String(button));
    return true;
  }
}
