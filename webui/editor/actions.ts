import { startCompletion } from '@codemirror/autocomplete';
import { indentLess, indentMore } from '@codemirror/commands';
import type { EditorView } from '@codemirror/view';
import { insertBlockBelow, insertCodeBlock, toggleHeading, toggleInlineMarkup, toggleLinePrefix } from './formatting';

/// The formatting actions of the format bar and the mobile bridge.
export type MarkdownAction =
  | 'bold'
  | 'italic'
  | 'underline'
  | 'strikethrough'
  | 'highlight'
  | 'code'
  | 'heading1'
  | 'heading2'
  | 'heading3'
  | 'heading4'
  | 'heading5'
  | 'heading6'
  | 'bullet'
  | 'todo'
  | 'quote'
  | 'codeblock'
  | 'record'
  | 'indent'
  | 'outdent';

const actions: Record<MarkdownAction, (view: EditorView) => boolean> = {
  bold: (view) => toggleInlineMarkup(view, '**'),
  italic: (view) => toggleInlineMarkup(view, '*'),
  underline: (view) => toggleInlineMarkup(view, '<u>', '</u>'),
  strikethrough: (view) => toggleInlineMarkup(view, '~~'),
  highlight: (view) => toggleInlineMarkup(view, '=='),
  code: (view) => toggleInlineMarkup(view, '`'),
  heading1: (view) => toggleHeading(view, '# '),
  heading2: (view) => toggleHeading(view, '## '),
  heading3: (view) => toggleHeading(view, '### '),
  heading4: (view) => toggleHeading(view, '#### '),
  heading5: (view) => toggleHeading(view, '##### '),
  heading6: (view) => toggleHeading(view, '###### '),
  bullet: (view) => toggleLinePrefix(view, '- '),
  todo: (view) => toggleLinePrefix(view, '- [ ] '),
  quote: (view) => toggleLinePrefix(view, '> '),
  codeblock: insertCodeBlock,
  record: (view) => {
    const inserted = insertBlockBelow(view, ':::', 3);
    if (inserted) queueMicrotask(() => startCompletion(view));
    return inserted;
  },
  indent: indentMore,
  outdent: indentLess
};

/// Runs the formatting action `action` on the view, then focuses the view.
/// Returns true for a known action (whether or not it changed the text),
/// false for any other name.
export function runMarkdownAction(view: EditorView, action: MarkdownAction | string): boolean {
  const run = Object.hasOwn(actions, action) ? actions[action as MarkdownAction] : undefined;
  run?.(view);
  view.focus();
  return run !== undefined;
}
