// Deep and long input through the real window's bridge: the application
// renders it, refuses what is too deep, and keeps answering.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { describe, test } from 'node:test';

import { useApp } from './support/use_app.mjs';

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
