// Keys while a dialog or the palette is open, as real X events in the
// application window: they stay in the layer (Tab and Shift+Tab too) and
// never change the note behind it, the palette's highlight follows only a
// pointer that really moves, and closing a layer gives the focus back to
// the editor. After each step a marker typed into the editor must reach
// the note's file right after the text it held before, so nothing else
// got into it.
import assert from 'node:assert/strict';
import { mkdirSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { waitUntil } from './support/app_driver.mjs';
import { bodyOf, idOf, noteFiles } from './support/real_keys.mjs';
import { useApp } from './support/use_app.mjs';
import { XInput } from './support/x_input.mjs';

const plansId = 'layers-plans';
const plansBody = '# Plans\n\nA first line.\n- [ ] a task\n';
// Notes enough for a palette list that scrolls: every line holds the word.
const pebbleNotes = Array.from({ length: 8 }, (_, n) => [
  `Stones ${n}.md`,
  `---\nid: layers-stones-${n}\n---\n# Stones ${n}\n\n${[1, 2, 3, 4].map((k) => `pebble ${n} line ${k}`).join('\n')}\n`
]);

const selectedIndex = `Number(document.querySelector('.command-palette [aria-selected="true"]')?.dataset.paletteResultIndex ?? -1)`;
const inEditor = 'document.activeElement?.matches(".cm-content") === true';
const twoFrames = 'return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));';

describe('keys while a layer is open over the note', () => {
  const app = useApp({
    notes: (folder) => {
      mkdirSync(folder, { recursive: true });
      const now = Date.now() / 1000;
      pebbleNotes.forEach(([name, text], n) => {
        writeFileSync(join(folder, name), text);
        utimesSync(join(folder, name), now - 1000 - n, now - 1000 - n);
      });
      // The newest note opens at start.
      writeFileSync(join(folder, 'Plans.md'), `---\nid: ${plansId}\n---\n${plansBody}`);
    }
  });
  let input;
  let expected = plansBody;
  let markers = 0;
  const keys = (...names) => input.keysToWindow(...names);
  const type = (text) => input.typeToWindow(text);
  const plansFile = () => noteFiles(app.folder).find((file) => idOf(file.text) === plansId);

  // Types a new marker at the end of the note and waits until the note's
  // file holds it; the file must then be the note as it was plus the marker.
  async function noteKeptAsItWas(what) {
    await app.waitFor(inEditor);
    const marker = `m${++markers}`;
    type(marker);
    expected += marker;
    await waitUntil(() => bodyOf(plansFile()?.text ?? '').includes(marker), { what: `the marker after ${what}` });
    assert.equal(bodyOf(plansFile().text), expected, `nothing but the marker reached the note after ${what}`);
  }

  async function runFromPalette(title) {
    keys('ctrl+k');
    await app.waitFor('document.activeElement?.matches(".command-palette-input") === true');
    type(title);
    await app.waitFor(`document.querySelector('.command-palette [aria-selected="true"]')?.textContent.includes(${JSON.stringify(title)}) === true`);
    keys('Return');
  }

  test('the note is open with the cursor at its end', async () => {
    input = await XInput.attach(app);
    await app.waitFor(`${inEditor} && document.activeElement.textContent.startsWith('# Plans')`);
    keys('ctrl+End');
    await noteKeptAsItWas('the start');
  });

  const dialogs = [
    ['Settings, opened by Ctrl+,', '.settings-modal', () => keys('ctrl+comma')],
    ['the statistics', '.note-stats-modal', () => runFromPalette('Stats')],
    ['the shortcut sheet', '.keyboard-shortcuts-modal', () => runFromPalette('Keyboard Shortcuts')]
  ];
  for (const [name, selector, open] of dialogs) {
    test(`letters and Tab typed in ${name} stay in the dialog`, async () => {
      await open();
      const holds = `document.querySelector(${JSON.stringify(selector)})?.contains(document.activeElement) === true`;
      await app.waitFor(holds);
      type('zq');
      keys('Tab', 'Tab', 'shift+Tab', 'Tab');
      await app.run(twoFrames);
      assert.equal(await app.run(`return ${holds};`), true, 'the focus stays in the dialog');
      keys('Escape');
      await app.waitFor(`document.querySelector(${JSON.stringify(selector)}) === null`);
      await noteKeptAsItWas(name);
    });
  }

  test('Shift+Tab in the palette moves its highlight back and keeps the focus there', async () => {
    keys('ctrl+k');
    await app.waitFor('document.activeElement?.matches(".command-palette-input") === true');
    keys('Down', 'Down');
    await app.waitFor(`${selectedIndex} === 2`);
    keys('shift+Tab');
    await app.waitFor(`${selectedIndex} === 1`);
    assert.equal(await app.run('return document.activeElement?.matches(".command-palette-input");'), true);
    keys('Escape');
    await app.waitFor('document.querySelector(".command-palette") === null');
    await noteKeptAsItWas('Shift+Tab in the palette');
  });

  test('the arrow keys move the highlight one by one under a resting pointer', async () => {
    keys('ctrl+k');
    await app.waitFor('document.activeElement?.matches(".command-palette-input") === true');
    type('pebble');
    await app.waitFor('document.querySelectorAll(".command-palette [data-palette-result-index]").length >= 30');
    const row = await app.run(
      'const r = document.querySelector(\'.command-palette [data-palette-result-index="2"]\').getBoundingClientRect(); return [r.left + 40, (r.top + r.bottom) / 2];'
    );
    input.move(row[0] + 3, row[1]);
    input.move(...row);
    await app.waitFor(`${selectedIndex} === 2`);
    const presses = 16;
    for (let step = 1; step <= presses; step++) {
      keys('Down');
      await app.waitFor(`${selectedIndex} === ${2 + step}`);
    }
    // The list has scrolled under the pointer; moves the web view makes up
    // for that take nothing.
    assert.ok((await app.run('return document.querySelector(".command-palette-results").scrollTop;')) > 0, 'the list scrolled');
    for (let frame = 0; frame < 5; frame++) await app.run(twoFrames);
    assert.equal(await app.run(`return ${selectedIndex};`), 2 + presses);
    keys('Escape');
    await app.waitFor('document.querySelector(".command-palette") === null');
    await noteKeptAsItWas('the arrow keys in the palette');
  });

  const layers = [
    ['the palette', '.command-palette', () => keys('ctrl+k')],
    ['Settings', '.settings-modal', () => keys('ctrl+comma')]
  ];
  for (const [name, selector, open] of layers) {
    test(`Ctrl+Shift+A behind ${name} archives nothing`, async () => {
      open();
      await app.waitFor(`document.querySelector(${JSON.stringify(selector)})?.contains(document.activeElement) === true`);
      keys('ctrl+shift+a');
      keys('Escape');
      await app.waitFor(`document.querySelector(${JSON.stringify(selector)}) === null`);
      await noteKeptAsItWas(`Ctrl+Shift+A behind ${name}`);
      assert.ok(plansFile(), 'the note stays in the notes folder');
    });
  }
});
