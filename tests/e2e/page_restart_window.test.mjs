// The web process ending under the page: the window stores what was typed,
// loads the page again where the user was, and stops when it keeps dying.
// The automation session ends with the page's process, so from then on only
// keys and files tell what the window does.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { bodyOf } from './support/real_keys.mjs';
import { waitUntil } from './support/app_driver.mjs';
import { RecordedWindow, commandOf, typeAtEnd, typeUntilStored } from './support/recorded_app.mjs';

// A window whose open note ends with `typed`, as the page's editor shows.
async function startWithTyped(typed) {
  const w = await RecordedWindow.start();
  try {
    await typeAtEnd(w, typed);
    await w.waitForFocusedTail(typed);
    return w;
  } catch (error) {
    await w.stop();
    throw error;
  }
}

describe('the web process ending under the page', () => {
  test('SIGKILL right after typing: every key is on disk, and the page comes back in the same note and place', async () => {
    const typed = ' typed just before the web process died 0123456789';
    const w = await startWithTyped(typed);
    try {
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

describe('typing on while the page comes back', () => {
  // SIGKILL stands in for the kernel's OOM killer too: both end the web
  // process without a word.
  test('keys typed right after the web process died are held by the window and reach the note once the page is back', async () => {
    const typed = ' typed before the web process died';
    const w = await startWithTyped(typed);
    try {
      const before = (await w.paneTexts()).primary;
      const web = await w.webProcessPid();
      process.kill(web, 'SIGKILL');
      await waitUntil(() => commandOf(web) === '', { what: 'the web process to end' });
      const after = ' and typed right after it, while the page loaded again';
      w.type(after, 20);
      const stored = await w.waitForFile((text) => bodyOf(text).endsWith(after), 30000, 'the keys typed meanwhile');
      assert.equal(bodyOf(stored.text), before + after);
    } finally {
      await w.stop();
    }
  });
});

describe('a page that keeps dying', () => {
  test('after three restarts within a minute the window stops loading the page, keeps what was typed, and still quits with 0', async () => {
    const typed = ' typed before the page kept dying';
    const w = await startWithTyped(typed);
    try {
      for (let death = 1; death <= 4; death++) {
        process.kill(await w.webProcessPid(), 'SIGKILL');
        // Loaded again: what is typed reaches the disk.
        if (death < 4) await typeUntilStored(w.folder, w.windowId, `restart${death}-`);
      }
      assert.ok(w.files().some((file) => bodyOf(file.text).includes(typed)), 'the typed text is on disk');
      process.kill(w.pid(), 'SIGTERM');
      assert.equal(await w.exitStatus(), 0);
    } finally {
      await w.stop();
    }
  });
});
