/// The buttons of the format bar by group, and their tooltips.

import { formatShortcut } from '$editor';

export interface FormatButton {
  action: string;
  label: string;
  /// A letter face, or an icon name of the pane chrome's set.
  face: { text: string; style: 'bold' | 'italic' | 'underline' | 'strike' } | { icon: string };
  shortcut?: string;
}

export const formatGroups: Record<'first' | 'second' | 'third' | 'fourth', FormatButton[]> = {
  first: [
    { action: 'bold', label: 'Bold', face: { text: 'B', style: 'bold' }, shortcut: 'bold' },
    { action: 'italic', label: 'Italic', face: { text: 'I', style: 'italic' }, shortcut: 'italic' },
    { action: 'underline', label: 'Underline', face: { text: 'U', style: 'underline' }, shortcut: 'underline' }
  ],
  second: [
    { action: 'strikethrough', label: 'Strikethrough', face: { text: 'S', style: 'strike' }, shortcut: 'strikethrough' },
    { action: 'highlight', label: 'Highlight', face: { icon: 'highlight' }, shortcut: 'highlight' },
    { action: 'code', label: 'Inline code', face: { icon: 'code' }, shortcut: 'inline-code' }
  ],
  third: [
    { action: 'bullet', label: 'Bulleted list', face: { icon: 'bullet' } },
    { action: 'todo', label: 'Checklist', face: { icon: 'todo' }, shortcut: 'toggle-task' },
    { action: 'quote', label: 'Quote', face: { icon: 'quote' } },
    { action: 'codeblock', label: 'Code block', face: { icon: 'prompt' } },
    { action: 'record', label: 'Record block', face: { icon: 'cylinder' } }
  ],
  fourth: [
    { action: 'outdent', label: 'Outdent', face: { icon: 'outdent' }, shortcut: 'outdent-line' },
    { action: 'indent', label: 'Indent', face: { icon: 'indent' }, shortcut: 'indent-line' }
  ]
};

/// The label, or the label, two spaces and the shortcut's symbol text.
export function formatTooltip(button: FormatButton): string {
  return button.shortcut ? `${button.label}  ${formatShortcut(button.shortcut, 'symbol')}` : button.label;
}

export const headingSizes = [18, 16, 14, 13, 12, 11] as const;
