// The loading veil in the real window: from the first state the page shows
// until the first load has answered, the built-in demonstration notes are
// only ever seen under the veil, which covers the whole window; on a fresh
// HOME (the store writes its starter notes) and on one with a note of the
// user's own.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { LiveApp } from './support/use_app.mjs';

// In the page: whether the veil covers the window, the note rows' titles,
// and whether the page is ready.
const stateScript = `
  const veil = document.querySelector('.notes-loading');
  const r = veil?.getBoundingClientRect();
  const covers = !!veil && getComputedStyle(veil).position === 'fixed' && r.left <= 0 && r.top <= 0 && r.right >= innerWidth && r.bottom >= innerHeight;
  const root = document.querySelector('main.workspace');
  return { mounted: !!root, covers, titles: [...document.querySelectorAll('.note-title')].map((t) => t.textContent), ready: !!root?.dataset.ready };
`;

// Polls the page from its first document until it is ready; answers every
// state seen, in order.
async function statesUntilReady(app) {
  const states = [];
  for (let polls = 0; ; polls++) {
    const state = await app.run(stateScript);
    if (JSON.stringify(state) !== JSON.stringify(states.at(-1))) states.push(state);
    if (state.ready) return states;
    assert.ok(polls < 3000, 'the page never became ready');
  }
}

describe('the loading veil in the application window', () => {
  for (const [name, notes, real] of [
    ['a fresh HOME', undefined, null],
    ['a HOME with a note of its own', { 'Mine.md': '---\nid: veil-mine\n---\n# Mine\n\nMy own words.\n' }, ['Mine']]
  ]) {
    test(`covers the demonstration notes until the first load answered, on ${name}`, async () => {
      const app = await LiveApp.start({ notes, ready: false });
      try {
        const states = await statesUntilReady(app);
        const final = states.at(-1).titles;
        if (real) assert.deepEqual(final, real);
        // Without the veil only what the load answered shows.
        const bare = states.filter((state) => state.mounted && !state.covers && state.titles.length > 0);
        for (const state of bare) assert.deepEqual(state.titles, final, JSON.stringify(states));
      } finally {
        await app.stop();
      }
    });
  }
});
