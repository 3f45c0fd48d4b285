// Helpers of the real-window tests over long lists: a folder of many notes,
// real wheel turns over a scroll box until it has scrolled far enough and
// stays put, and the row found below the middle of the box.
import assert from 'node:assert/strict';
import { mkdirSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { xdotool } from './x_input.mjs';

/// Writes `count` notes into `folder`, each `${stem}.md` with `text` from
/// `noteOf(i)`; note 0 is the newest, each next one a minute older.
export function writeNoteFolder(folder, count, noteOf) {
  mkdirSync(folder, { recursive: true });
  const now = Date.now() / 1000;
  for (let i = 0; i < count; i++) {
    const { stem, text } = noteOf(i);
    const file = join(folder, `${stem}.md`);
    writeFileSync(file, text);
    utimesSync(file, now - i * 60, now - i * 60);
  }
}

/// Real wheel turns over the scroll box `box` until it is scrolled past
/// `below` px, then waits until it stays put over a few frames (wheel
/// scrolling is animated).
export async function wheelDown(app, input, box, below) {
  const middle = await app.run('const b = document.querySelector(arguments[0]).getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2];', box);
  input.move(middle[0], middle[1]);
  let turns = 0;
  while (!(await app.run('return document.querySelector(arguments[0]).scrollTop > arguments[1];', box, below))) {
    assert.ok(turns++ < 100, `${box} did not scroll past ${below} px`);
    xdotool('click', '--repeat', '10', '--delay', '20', '5');
  }
  const top = () => app.run('return document.querySelector(arguments[0]).scrollTop;', box);
  for (let last = await top(), still = 0; still < 3; ) {
    await app.frames(3);
    const now = await top();
    still = now === last ? still + 1 : 0;
    last = now;
  }
}

/// The centre and text of the first element matching `selector` whose box is
/// inside the scroll box `box` and at least a third of the way down it,
/// waited for over up to 50 frames; null when none came. The text is that of
/// the element's first `textOf` descendant, or its own without `textOf`.
export async function rowBelowMiddle(app, box, selector, textOf = null) {
  for (let tries = 0; tries < 50; tries++) {
    const row = await app.run(
      `const view = document.querySelector(arguments[0]).getBoundingClientRect();
       const row = [...document.querySelectorAll(arguments[1])].find((each) => { const b = each.getBoundingClientRect(); return b.top > view.top + view.height / 3 && b.bottom < view.bottom; });
       if (!row) return null; const b = row.getBoundingClientRect();
       return { x: b.left + b.width / 2, y: b.top + b.height / 2, text: (arguments[2] ? row.querySelector(arguments[2]) : row).textContent.trim() };`,
      box,
      selector,
      textOf
    );
    if (row) return row;
    await app.frames();
  }
  return null;
}
