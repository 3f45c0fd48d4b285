// The harness end to end: the built page in Chromium with the fake bridge.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openPage, startPageServer } from './support/index.mjs';

// Both are called by the page at start; the first by the workspace, the
// second by the tag icons.
const startCommands = ['initialize_notes_store', 'read_tag_customization'];

describe('the built page with the fake bridge', () => {
  let app;
  const relayed = [];

  before(async () => {
    app = await openPage({
      fakeBridge: {
        handlers: {
          initialize_notes_store: async (args) => {
            relayed.push(['initialize_notes_store', args]);
            return { path: '/home/n/Documents/Solvane', notes: [], archivedNotes: [], recentlyDeletedNotes: [], icloudPlaceholders: 0 };
          },
          read_tag_customization: (args) => {
            relayed.push(['read_tag_customization', args]);
            return '{}';
          },
          read_note: { id: 'fixed' },
          note_stats: () => {
            throw new Error('Could not read note: No such file or directory');
          }
        },
        failures: { write_note_file: 'Could not write note file: No space left on device' }
      }
    });
  });

  after(async () => {
    await app?.close();
  });

  it('calls the bridge when it starts, and the test answers', async () => {
    const call = await app.bridge.waitForCall(startCommands);
    assert.ok(startCommands.includes(call.command));
    assert.deepEqual(call.args, {});
    assert.ok(relayed.some(([command]) => command === call.command));
    assert.deepEqual(app.pageErrors, []);
  });

  it('answers, fails and logs as the native side does', async () => {
    const outcomes = await app.page.evaluate(async () => {
      const settle = (promise) => promise.then((value) => ({ value }), (error) => ({ error }));
      const bridge = window.__solvaneNative;
      return {
        fixed: await settle(bridge.invoke('read_note', { id: 'n' })),
        relayedFailure: await settle(bridge.invoke('note_stats', { id: 'n' })),
        failure: await settle(bridge.invoke('write_note_file', { id: 'n', content: 'x' })),
        unanswered: await settle(bridge.invoke('set_sync_base', { id: 'n', content: 'x' }))
      };
    });
    assert.deepEqual(outcomes, {
      fixed: { value: { id: 'fixed' } },
      relayedFailure: { error: 'Could not read note: No such file or directory' },
      failure: { error: 'Could not write note file: No space left on device' },
      unanswered: { value: null }
    });
    // The page's own calls (window state) may come after the test's.
    const calls = (await app.bridge.calls()).filter((call) => call.command === 'set_sync_base');
    assert.deepEqual(calls.at(-1), { command: 'set_sync_base', args: { id: 'n', content: 'x' } });
  });

  it('holds an answer back until the test settles it, and takes new answers', async () => {
    const held = await app.bridge.hold('read_note');
    await app.page.evaluate(() => {
      window.heldAnswer = 'pending';
      window.__solvaneNative.invoke('read_note', { id: 'late' }).then((value) => (window.heldAnswer = value));
    });
    assert.deepEqual(await held.arrived(), { command: 'read_note', args: { id: 'late' } });
    assert.equal(await app.page.evaluate(() => window.heldAnswer), 'pending');
    await held.resolve({ id: 'late' });
    await app.page.waitForFunction(() => window.heldAnswer !== 'pending');
    assert.deepEqual(await app.page.evaluate(() => window.heldAnswer), { id: 'late' });

    await app.bridge.answer('note_stats', async ({ id }) => ({ createdAt: 1, updatedAt: id.length }));
    await app.bridge.fail('read_note', 'Invalid note id');
    const outcomes = await app.page.evaluate(async () => {
      const settle = (promise) => promise.then((value) => ({ value }), (error) => ({ error }));
      const bridge = window.__solvaneNative;
      return [await settle(bridge.invoke('note_stats', { id: 'abc' })), await settle(bridge.invoke('read_note', { id: 'n' }))];
    });
    assert.deepEqual(outcomes, [{ value: { createdAt: 1, updatedAt: 3 } }, { error: 'Invalid note id' }]);
  });

  it('emits events to the listeners of the page', async () => {
    await app.page.evaluate(async () => {
      window.seen = [];
      await window.__solvaneNative.listen('solvane:note-removed', (stem) => window.seen.push(stem));
    });
    assert.ok((await app.bridge.listenerCount('solvane:note-removed')) >= 1);
    assert.ok((await app.bridge.emit('solvane:note-removed', 'Old note')) >= 1);
    assert.deepEqual(await app.page.evaluate(() => window.seen), ['Old note']);
  });
});

describe('the page server', () => {
  let server;
  before(async () => {
    server = await startPageServer();
  });
  after(async () => {
    await server?.close();
  });

  it('serves "/" as the page and its files with their types', async () => {
    const index = await fetch(server.url);
    assert.equal(index.status, 200);
    assert.match(index.headers.get('content-type'), /^text\/html/);
    const script = (await index.text()).match(/\.\/(_app\/[^"]+\.js)/);
    assert.ok(script, 'the page names its scripts');
    const file = await fetch(new URL(script[1], server.url));
    assert.equal(file.status, 200);
    assert.match(file.headers.get('content-type'), /^(text|application)\/javascript/);
  });

  it('serves nothing outside the build folder', async () => {
    for (const path of ['missing.js', '..%2Fpackage.json', '%2e%2e/%2e%2e/README.md']) {
      const response = await fetch(`${server.url}${path}`);
      assert.equal(response.status, 404, path);
    }
  });
});
