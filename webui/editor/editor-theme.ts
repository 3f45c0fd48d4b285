import { EditorView } from '@codemirror/view';
import { completionStyles } from './completion';
import { searchHitStyles } from './search';

const editorFont =
  'var(--editor-font-family, ui-sans-serif, -apple-system, BlinkMacSystemFont, "SF Pro Text", "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif)';
const codeFont = '"Commit Mono", ui-monospace, "SF Mono", SFMono-Regular, Consolas, "Liberation Mono", Menlo, monospace';
const border = 'var(--border-default, rgba(210, 206, 198, 0.8))';

const headingMarkers = Object.fromEntries(
  [1, 2, 3, 4, 5, 6].map((level) => [
    `.cm-heading-marker-${level}`,
    { marginLeft: `-${level + 1.75}ch`, marginRight: '0.75ch', width: `${level + 1}ch` }
  ])
);

const dueUrgencies = Object.fromEntries(
  ['far', 'near', 'overdue', 'done'].map((urgency) => [
    `.cm-task-due-${urgency}`,
    { backgroundColor: `var(--task-due-${urgency}-bg)`, color: `var(--task-due-${urgency}-text)` }
  ])
);

/// The editor's look: type, spacing, the decorations of both editing modes,
/// the completion list, the search hits and the todo reorder button.
export const editorTheme = EditorView.theme({
  '&': { color: 'var(--editor-text)', backgroundColor: 'transparent', fontSize: '18px' },
  '&.cm-focused': { outline: 'none' },
  '.cm-scroller': {
    fontFamily: editorFont,
    fontOpticalSizing: 'auto',
    lineHeight: '1.7',
    overflow: 'visible',
    padding: '6px 0 var(--editor-bottom-writing-space, 84px)'
  },
  '.cm-content': {
    caretColor: 'var(--editor-text)',
    maxWidth: '760px',
    minHeight: 'calc(100vh - 132px)',
    padding: '0 30px'
  },
  '.cm-line': { padding: '0' },
  '.cm-long-line-fold': { color: 'var(--text-muted, #8a847b)', fontSize: '0.85em', whiteSpace: 'nowrap' },
  '.cm-content ::selection, .cm-content::selection, .cm-line ::selection, .cm-line::selection': {
    backgroundColor: 'var(--editor-native-selection, var(--accent-selection))'
  },
  '.cm-activeLine': { backgroundColor: 'transparent' },
  '.cm-activeLineGutter': { backgroundColor: 'transparent' },
  '.cm-gutters': { display: 'none' },
  '.cm-placeholder': { color: 'var(--editor-placeholder)', fontStyle: 'italic' },
  '.cm-heading-title-placeholder': {
    color: 'var(--editor-placeholder-strong)',
    fontSize: '1.45em',
    fontWeight: '700',
    lineHeight: '1.35',
    pointerEvents: 'none'
  },
  '.cm-heading-marker': {
    color: 'var(--editor-marker)',
    display: 'inline-block',
    fontWeight: '400',
    opacity: '0.6',
    pointerEvents: 'none',
    textAlign: 'right',
    whiteSpace: 'pre'
  },
  ...headingMarkers,
  '.cm-formatting-mark': { color: 'var(--formatting-mark)', opacity: '0.48' },
  '.cm-rich-divider-line': { padding: '0.65em 0' },
  '.cm-rich-divider': {
    display: 'block',
    width: '100%',
    height: '1px',
    background: `linear-gradient(90deg, transparent 0, ${border} 7%, ${border} 93%, transparent 100%)`
  },
  '.cm-record-source-line': { position: 'relative', backgroundColor: 'var(--record-source-bg)' },
  '.cm-record-source-line::before': {
    position: 'absolute',
    top: '0',
    bottom: '0',
    left: '-1.1ch',
    width: '1.1ch',
    background: 'linear-gradient(90deg, var(--record-color) 0 3px, var(--record-source-bg) 3px 100%)',
    content: '""',
    pointerEvents: 'none'
  },
  '.cm-record-fence-mark': { color: 'var(--formatting-mark)', opacity: '0.52' },
  '.cm-record-type-name': { color: 'color-mix(in srgb, var(--record-color) 70%, var(--text-strong))', fontWeight: '750' },
  '.cm-record-field-key': { color: 'var(--text-strong)', fontWeight: '700' },
  '.cm-blockquote-line': { position: 'relative' },
  '.cm-blockquote-line::before': {
    position: 'absolute',
    top: '0',
    bottom: '0',
    left: '-1.1ch',
    width: '2px',
    backgroundColor: 'var(--accent)',
    content: '""',
    pointerEvents: 'none'
  },
  '.cm-blockquote-content': { display: 'inline' },
  '.cm-quote-space': { fontSize: '0' },
  '.cm-quote-marker': {
    color: 'var(--accent)',
    display: 'inline',
    fontStyle: 'normal',
    fontWeight: '650',
    opacity: '1',
    letterSpacing: '0.55ch'
  },
  '.cm-list-marker': { color: 'var(--accent)', fontWeight: '650' },
  '.cm-task-marker': {
    color: 'var(--accent)',
    display: 'inline-block',
    fontFamily: codeFont,
    fontSize: '0.92em',
    fontWeight: '650',
    textAlign: 'center',
    textIndent: '0',
    whiteSpace: 'pre',
    width: '3ch'
  },
  '.cm-task-marker-unchecked': { color: 'var(--accent)' },
  '.cm-task-marker-checked': { color: 'var(--accent-strong)' },
  '.cm-task-checkbox-widget': {
    display: 'inline-flex',
    alignItems: 'center',
    justifyContent: 'center',
    marginRight: '0.45ch',
    textIndent: '0',
    verticalAlign: '-0.12em',
    width: '2.8ch'
  },
  '.cm-task-checkbox-widget input': {
    accentColor: 'var(--checked-text)',
    cursor: 'pointer',
    height: '17px',
    margin: '0',
    width: '17px'
  },
  '.cm-task-checkbox-widget input:disabled': { cursor: 'default', opacity: '0.72' },
  '.cm-task-line-checked .cm-task-checkbox-widget input': { opacity: '0.5' },
  '.cm-task-line-checked': { color: 'var(--checked-text)' },
  '.cm-task-line-checked .cm-list-marker, .cm-task-line-checked .cm-task-marker': { color: 'var(--accent-muted)' },
  '.cm-task-due': { borderRadius: '5px', fontWeight: '650', padding: '0.02em 0.22em' },
  ...dueUrgencies,
  '.cm-comment': { color: 'var(--comment-text)' },
  '.cm-inline-code': {
    backgroundColor: 'var(--code-bg)',
    borderRadius: '5px',
    color: 'var(--code-text)',
    fontFamily: codeFont,
    fontSize: '0.92em',
    padding: '0.08em 0.28em'
  },
  '.cm-code-block-line': { backgroundColor: 'var(--code-block-bg)', padding: '0 12px' },
  '.cm-code-block-line-first': { borderTopLeftRadius: '8px', borderTopRightRadius: '8px' },
  '.cm-code-block-line-last': { borderBottomLeftRadius: '8px', borderBottomRightRadius: '8px' },
  '.cm-code-block-text': { color: 'var(--code-text)', fontFamily: codeFont, fontSize: '0.92em' },
  '.cm-strikethrough': {
    textDecoration: 'line-through',
    textDecorationColor: 'color-mix(in srgb, var(--editor-text) 62%, transparent)',
    textDecorationThickness: '1px'
  },
  '.cm-underline': {
    textDecoration: 'underline',
    textDecorationColor: 'color-mix(in srgb, var(--editor-text) 72%, transparent)',
    textDecorationThickness: '1px',
    textUnderlineOffset: '0.14em'
  },
  '.cm-highlight': {
    backgroundColor: 'rgba(252, 220, 92, 0.42)',
    borderRadius: '4px',
    boxDecorationBreak: 'clone',
    WebkitBoxDecorationBreak: 'clone',
    padding: '0 0.08em'
  },
  '.cm-lenient-strong': { fontWeight: '700' },
  '.cm-lenient-emphasis': { fontStyle: 'italic' },
  '.cm-tooltip:has(.cm-todo-reorder-button)': { background: 'transparent', border: 'none', boxShadow: 'none' },
  '.cm-todo-reorder-button': {
    display: 'inline-flex',
    alignItems: 'center',
    padding: '5px 11px',
    border: '1px solid var(--glass-bar-border, rgba(0, 0, 0, 0.1))',
    borderRadius: '8px',
    background: 'var(--glass-bar-bg, rgba(255, 255, 255, 0.85))',
    backdropFilter: 'blur(20px) saturate(180%)',
    WebkitBackdropFilter: 'blur(20px) saturate(180%)',
    color: 'var(--text-strong, #2f2d2a)',
    font: 'inherit',
    fontSize: '12px',
    fontWeight: '600',
    whiteSpace: 'nowrap',
    cursor: 'pointer',
    boxShadow: '0 6px 18px rgba(15, 12, 8, 0.18)'
  },
  '.cm-todo-reorder-button:hover': { background: 'var(--surface-hover, rgba(0, 0, 0, 0.06))' },
  ...completionStyles,
  ...searchHitStyles
});
