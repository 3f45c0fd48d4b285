/// The five notes the page shows before the notes store answers (the same
/// texts the store writes as its starter notes). Times are local.

import { formatTagsLine } from './front-matter';
import type { PageNote } from './note';

const fence = '```';

function demo(id: string, title: string, excerpt: string, updatedAt: Date, tags: string[], body: string[]): PageNote {
  const content = ['---', formatTagsLine(tags), '---', ...body].join('\n');
  return Object.freeze({ id, title, excerpt, updatedAt: updatedAt.getTime(), tags, content, pinned: false });
}

/// The demonstration notes, in their order.
export const demoNotes: readonly PageNote[] = Object.freeze([
  demo(
    'quiet-place',
    'A quiet place to write',
    'Draft notes, shape ideas, and keep the syntax close to the page.',
    new Date(2026, 4, 19, 9, 42),
    ['writing', 'product/editor'],
    [
      '# A quiet place to write',
      '',
      'Draft notes, shape ideas, and keep the syntax close to the page.',
      '',
      '- Markdown stays plain',
      '- Focus stays on the sentence',
      '- Files can come next'
    ]
  ),
  demo(
    'editor-behavior',
    'Editor behavior',
    'Fast typing, subtle markdown styling, and shortcuts that stay out of the way.',
    new Date(2026, 4, 18, 16, 10),
    ['product/editor', 'work'],
    [
      '# Editor behavior',
      '',
      '- [ ] Keep typing latency invisible',
      '- [X] Style markdown without hiding the source',
      '- [ ] Make note switching feel instant',
      '',
      '> The editor should feel calm before it feels clever.'
    ]
  ),
  demo(
    'launch-notes',
    'Launch notes',
    'Small things to remember before this becomes a real workspace.',
    new Date(2026, 4, 17, 11, 30),
    ['work', 'product'],
    [
      '# Launch notes',
      '',
      'The first version should make markdown files feel native, direct, and un-fussy.',
      '',
      '==Keep the file model obvious.==',
      '',
      fence,
      'notes/',
      '  daily/',
      '  product/',
      fence
    ]
  ),
  demo(
    'reading-list',
    'Reading list',
    'A few references for typography, notes, and text-first interfaces.',
    new Date(2026, 4, 15, 14, 8),
    ['personal/reading', 'writing'],
    ['# Reading list', '', '- Typography for long-form reading', '- Local-first writing tools', '- Plain text systems that age well']
  ),
  demo(
    'daily-may-19',
    'Daily note',
    'A brief scratchpad for today.',
    new Date(2026, 4, 19, 7, 15),
    ['personal/daily'],
    ['# Daily note', '', '- [ ] Review the editor layout', '- [ ] Collect rough edges', '- [ ] Keep the interface quiet']
  )
]);
