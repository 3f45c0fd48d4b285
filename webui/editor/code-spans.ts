/// Code in a note: inline code, fenced code blocks and HTML comment blocks.
/// Nothing that reads or rewrites the text as Markdown acts inside them.
import { syntaxTree } from '@codemirror/language';
import type { EditorState } from '@codemirror/state';

/// The syntax node names of code.
export const codeNodeNames: ReadonlySet<string> = new Set(['InlineCode', 'FencedCode', 'CommentBlock']);

/// Whether `from`..`to` overlaps code in the parsed part of the text.
export function overlapsCode(state: EditorState, from: number, to: number): boolean {
  let found = false;
  syntaxTree(state).iterate({
    from,
    to,
    enter: (node) => {
      if (found) return false;
      if (codeNodeNames.has(node.name) && node.from < to && from < node.to) found = true;
      return !found;
    }
  });
  return found;
}
