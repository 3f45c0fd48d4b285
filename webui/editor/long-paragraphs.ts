/// A paragraph of many lines with no blank line (a pasted block) ends after
/// `paragraphLineLimit` lines, at the next line that starts with a letter,
/// and its text goes on in a new paragraph. The Markdown parse redoes the
/// whole paragraph a change falls in: in one huge block that is the whole
/// block on every key, in these parts one part. A line starting with a
/// letter starts no other construct, so the parts read as the paragraph
/// did; only an inline mark running across a part's end is cut there.

import type { MarkdownConfig } from '@lezer/markdown';

export const paragraphLineLimit = 200;

// Lines taken so far by each paragraph being parsed.
const linesTaken = new WeakMap<object, number>();

const startsWithLetter = (text: string, at: number) => /^\p{L}/u.test(text.slice(at, at + 2));

export const longParagraphSplit: MarkdownConfig = {
  parseBlock: [
    {
      name: 'LongParagraphSplit',
      endLeaf(_context, line, leaf) {
        const taken = (linesTaken.get(leaf) ?? 1) + 1;
        linesTaken.set(leaf, taken);
        return taken > paragraphLineLimit && startsWithLetter(line.text, line.pos);
      }
    }
  ]
};
