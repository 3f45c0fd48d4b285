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

describe('the web process ending under the page', () => {
  // The automation session ends with the page's process, so from then on
  // only keys and files tell what the window does.
  test('SIGKILL right after typing: every key is on disk, and the page comes back in the same note and place', async () => {
    const w = await RecordedWindow.start();
    try {
      const typed = ' typed just before the web process died 0123456789';
      await typeAtEnd(w, typed);
      await w.waitForFocusedTail(typed);
      const before = (await w.paneTexts()).primary;
      process.kill(await w.webProcessPid(), 'SIGKILL');
      await w.waitForFile((text) => bodyOf(text) === before, 15000, 'the typed text on disk');
      // Keys reach the page again once it is back; until then they are lost,
      // so each try types a word of its own.
      let back;
      for (let attempt = 1; !back && attempt <= 15; attempt++) {
        const word = ` back${attempt}`;
        w.type(word, 20);
        back = await w
          .waitForFile((text) => bodyOf(text).endsWith(word), 2000, word)
          .catch(() => undefined);
      }
      assert.ok(back, 'typing reached the disk again');
      // The cursor was put back where it was: the new words follow the old text.
      assert.ok(bodyOf(back.text).startsWith(before), JSON.stringify(bodyOf(back.text).slice(-120)));
    } finally {
      await w.stop();
    }
  });
});
