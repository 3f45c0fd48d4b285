// Deep and long input through the real window's bridge: the application
// renders it, refuses what is too deep, and keeps answering; and the save
// dialog that the export opens over the window.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { visibleWindows, waitUntil } from './support/app_driver.mjs';
import { RealWindow } from './support/real_keys.mjs';
import { useApp } from './support/use_app.mjs';
import { xdotool } from './support/x_input.mjs';

const pdfText = (path) => spawnSync('pdftotext', [path, '-'], { encoding: 'utf8' }).stdout;

describe('deep and long notes in the real window', () => {
  const app = useApp();

  // The application still answers a command after each case.
  const stillAnswers = async () =>
    assert.deepEqual(await app.invoke('read_note', { id: 'no such note' }), { ok: null });

  test('renders a note of 12,000 nested quotes to a PDF that holds its text', async () => {
    const answer = await app.invoke('render_note_pdf', {
      id: 'deep',
      content: '# Deep\n\n' + '> '.repeat(12000) + 'innermost\n'
    });
    assert.equal(typeof answer.ok, 'string', JSON.stringify(answer));
    assert.ok(existsSync(answer.ok));
    assert.match(pdfText(answer.ok), /innermost/);
    await stillAnswers();
  });

  test('renders every character of a 200,000-character unbroken run', async () => {
    const blob = Array.from({ length: 200000 }, (_, i) => 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'[(i * 7 + Math.floor(i / 36)) % 36]).join('');
    const answer = await app.invoke('render_note_pdf', { id: 'blob', content: '# Blob\n\n' + blob + '\n' });
    assert.equal(typeof answer.ok, 'string', JSON.stringify(answer));
    assert.ok(pdfText(answer.ok).replace(/[\n\f]/g, '').includes(blob));
    await stillAnswers();
  });

  test('refuses arguments nested deeper than 64 levels with the argument error', async () => {
    // The page builds the nested value: it is too deep for a WebDriver request.
    const invokeNested = (command, depth, members) =>
      app.driver.request('POST', `/session/${app.id}/execute/async`, {
        script: `const [command, depth, members, done] = arguments;
          let value = [];
          for (let i = 1; i < depth; i++) value = [value];
          window.__solvaneNative.invoke(command, { extra: value, ...members })
            .then((v) => done({ ok: v === undefined ? null : v }), (error) => done({ error }));`,
        args: [command, depth, members]
      });
    const cases = [
      ['plugin:glass-back|show_alert', { title: 't', message: 'm' }, 'title', 'show_alert'],
      ['read_note', { id: 'x' }, 'id', 'read_note']
    ];
    for (const [command, members, key, name] of cases) {
      // The payload object and 63 arrays in it: 64 levels, the most there may be.
      assert.deepEqual(await invokeNested(command, 63, members), { ok: null });
      assert.deepEqual(await invokeNested(command, 2000, members), {
        error: `invalid argument \`${key}\` of command \`${name}\`: the payload is nested deeper than 64 levels`
      });
    }
    await stillAnswers();
  });
});

describe('the export dialog of the real window', () => {
  let w;
  before(async () => {
    w = await RealWindow.start({
      prepare: (folder) => {
        mkdirSync(folder, { recursive: true });
        writeFileSync(join(folder, 'Plans.md'), '---\nid: export-plans\n---\n# Plans\n\nWritten for the export.\n');
      }
    });
  });
  after(() => w?.stop());

  const xprop = (id, property) => spawnSync('xprop', ['-id', id, property], { encoding: 'utf8' }).stdout;

  test('stands above the window, modal to it, and Word Document writes Plans.docx', async () => {
    await w.waitFor("document.querySelector('.editor-pane-stack[data-pane=\"primary\"] .cm-content')?.textContent.startsWith('# Plans')");
    await w.click('.editor-pane-stack[data-pane="primary"] .cm-content');
    w.key('ctrl+shift+e');
    await waitUntil(() => visibleWindows('Export Note').length === 1, { what: 'the save dialog' });
    const [dialog] = visibleWindows('Export Note');

    // WM_TRANSIENT_FOR names the main window (xprop writes ids in hex).
    const parent = /window id # (0x[0-9a-f]+)/.exec(xprop(dialog.id, 'WM_TRANSIENT_FOR'))?.[1];
    assert.equal(Number(parent), Number(w.windowId), xprop(dialog.id, 'WM_TRANSIENT_FOR'));
    await waitUntil(() => xprop(dialog.id, '_NET_WM_STATE').includes('_NET_WM_STATE_MODAL'), { what: 'a modal dialog' });

    // Two wheel steps over the filter list (at 110, 90 from the lower
    // right corner) pick Word Document; the name follows.
    xdotool('windowactivate', '--sync', dialog.id);
    const geometry = xdotool('getwindowgeometry', '--shell', dialog.id);
    const at = (key) => Number(new RegExp(`${key}=(-?\\d+)`).exec(geometry)[1]);
    xdotool('mousemove', '--sync', String(at('X') + at('WIDTH') - 110), String(at('Y') + at('HEIGHT') - 90));
    xdotool('click', '5', 'click', '5');
    xdotool('key', 'Return');

    const docx = join(w.app.home, 'Documents', 'Plans.docx');
    await waitUntil(() => existsSync(docx), { what: 'Plans.docx' });
    await waitUntil(() => visibleWindows('Export Note').length === 0, { what: 'the dialog to close' });
    assert.equal(existsSync(join(w.app.home, 'Documents', 'Plans.pdf')), false);
    assert.equal(readFileSync(docx).subarray(0, 2).toString('latin1'), 'PK');
    const xml = spawnSync('unzip', ['-p', docx, 'word/document.xml'], { encoding: 'utf8' }).stdout;
    assert.match(xml, /Written for the export\./);
  });
});
