// A notes folder with lists long enough to scroll: 44 notes under 38 tags
// (some nested, some with long names), a long note, a record and todos.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const pad = (n) => String(n).padStart(2, '0');

export const longTagNote = 'sweep-long-tags';
export const longNote = 'sweep-long-note';

/// Writes the notes into the notes folder `folder`, made when missing.
export function writeSweepNotes(folder) {
  mkdirSync(folder, { recursive: true });
  const write = (id, tags, body) => {
    writeFileSync(join(folder, `${id}.md`), `---\nid: ${id}\ntags: [${tags.join(', ')}]\n---\n${body}`);
  };
  for (let n = 0; n < 40; n++) {
    const tags = [`topic-${pad(n % 34)}`, ...(n % 5 === 0 ? [`area-${pad(n % 4)}/part-${pad(n)}`] : [])];
    const lines = [`# Note ${pad(n)}`, '', `Some words about topic ${n}.`, '', `- [ ] task ${n}`];
    if (n === 3) lines.push('', ':::book', `title: Book ${n}`, 'author: A. Writer', '', 'A line about it.', ':::');
    write(`sweep-${pad(n)}`, tags, `${lines.join('\n')}\n`);
  }
  write(
    longTagNote,
    ['an-uncommonly-long-tag-name-for-chips', 'another-uncommonly-long-tag-name', 'third-tag', 'fourth-tag'],
    '# Many long tags\n\nIts chips cannot all fit.\n'
  );
  const paragraphs = Array.from({ length: 120 }, (_, i) => `Line ${i + 1} of a long note that scrolls in its own box.`);
  write(longNote, ['topic-01'], `# A long note\n\n${paragraphs.join('\n\n')}\n`);
}
