// However the session ends the application, what was typed is on disk: the
// signals a session sends, also when the page does not answer them. Keys
// are real X events; the note files are read back.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { setTimeout as delay } from 'node:timers/promises';

import { bodyOf } from './support/real_keys.mjs';
import { RecordedWindow, storedWith, typeAtEnd } from './support/recorded_app.mjs';

describe('a signal right after typing', () => {
  const cases = [];
  for (const signal of ['SIGTERM', 'SIGHUP', 'SIGINT']) {
    for (const after of [0, 100, 300]) cases.push({ signal, after });
  }
  for (const { signal, after } of cases) {
    test(`${signal} ${after} ms after the last key stores every key and exits with 0`, async () => {
      const w = await RecordedWindow.start();
      try {
        const typed = ` ${signal.toLowerCase()} after ${after} ms 0123456789`;
        await typeAtEnd(w, typed);
        if (after > 0) await delay(after);
        process.kill(w.pid(), signal);
        assert.equal(await w.exitStatus(), 0);
        const stored = storedWith(w, typed);
        assert.ok(stored, `no note ends with ${JSON.stringify(typed)}: ${w.files().map((file) => JSON.stringify(bodyOf(file.text).slice(-60))).join(', ')}`);
      } finally {
        await w.stop();
      }
    });
  }
});

describe('two signals 10 ms apart', () => {
  test('right after typing, every key is stored and the process exits with 0', async () => {
    for (let trial = 1; trial <= 3; trial++) {
      const w = await RecordedWindow.start();
      try {
        const typed = ` two signals, trial ${trial} 0123456789`;
        await typeAtEnd(w, typed);
        process.kill(w.pid(), 'SIGTERM');
        await delay(10);
        process.kill(w.pid(), 'SIGTERM');
        assert.equal(await w.exitStatus(), 0);
        assert.ok(storedWith(w, typed), `no note ends with ${JSON.stringify(typed)}: ${w.files().map((file) => JSON.stringify(bodyOf(file.text).slice(-60))).join(', ')}`);
      } finally {
        await w.stop();
      }
    }
  });
});

describe('a page that does not answer', () => {
  // The page stops answering right after the keys (before its own save):
  // the window must not wait for it, and stores what it handed over.
  for (const signals of [['SIGTERM'], ['SIGTERM', 'SIGTERM']]) {
    test(`${signals.join(' then ')} ends the process with 0 and what was typed on disk`, async () => {
      const w = await RecordedWindow.start();
      try {
        const typed = ` typed before the page hung, ${signals.length} signals`;
        await typeAtEnd(w, typed);
        await w.waitForFocusedTail(typed);
        await w.app.frames(2);
        // The loop starts once the driver has its answer.
        await w.run('setTimeout(() => { for (;;) {} }, 50); return null;');
        await delay(200);
        for (const signal of signals) process.kill(w.pid(), signal);
        assert.equal(await w.exitStatus(), 0);
        assert.ok(storedWith(w, typed), 'the typed text is on disk');
      } finally {
        await w.stop();
      }
    });
  }
});
