// However the session ends the application, what was typed is on disk: the
// signals a session sends, the web process dying under the page, a second
// launch on the same notes folder. Keys are real X events; the note files
// are read back.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { setTimeout as delay } from 'node:timers/promises';

import { bodyOf } from './support/real_keys.mjs';
import { RecordedWindow } from './support/recorded_app.mjs';

// Types `typed` at the end of the open note at 20 ms a key.
async function typeAtEnd(w, typed) {
  w.key('ctrl+End');
  w.type(typed, 20);
}

// The note file whose body ends with `typed`, if any.
const storedWith = (w, typed) => w.files().find((file) => bodyOf(file.text).endsWith(typed));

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
