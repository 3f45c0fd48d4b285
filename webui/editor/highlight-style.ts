import { HighlightStyle } from '@codemirror/language';
import { tags as t } from '@lezer/highlight';

/// The syntax colours of notes and code blocks; the colours come from the
/// theme's custom properties.
export const editorHighlightStyle = HighlightStyle.define([
  { tag: t.heading1, color: 'var(--editor-heading-1)', fontSize: '1.45em', fontWeight: '700', lineHeight: '1.35' },
  { tag: t.heading2, color: 'var(--editor-heading-2)', fontSize: '1.25em', fontWeight: '650', lineHeight: '1.4' },
  { tag: t.heading3, color: 'var(--editor-heading-3)', fontSize: '1.12em', fontWeight: '620', lineHeight: '1.45' },
  { tag: t.emphasis, fontStyle: 'italic' },
  { tag: t.strong, fontWeight: '700' },
  { tag: t.link, color: 'var(--accent-strong)', textDecoration: 'none' },
  { tag: t.url, color: 'var(--accent-muted)' },
  { tag: t.monospace, color: 'var(--code-text)' },
  { tag: [t.keyword, t.controlKeyword], color: 'var(--syntax-keyword)', fontWeight: '620' },
  { tag: [t.operatorKeyword, t.definitionKeyword], color: 'var(--syntax-keyword)' },
  { tag: [t.atom, t.bool, t.null], color: 'var(--syntax-atom)' },
  { tag: [t.number, t.integer, t.float], color: 'var(--syntax-number)' },
  { tag: [t.string, t.special(t.string)], color: 'var(--syntax-string)' },
  { tag: [t.regexp, t.escape], color: 'var(--syntax-atom)' },
  { tag: t.comment, color: 'var(--syntax-comment)', fontStyle: 'italic' },
  { tag: t.variableName, color: 'var(--syntax-variable)' },
  { tag: t.definition(t.variableName), color: 'var(--syntax-definition)', fontWeight: '600' },
  { tag: [t.function(t.variableName), t.function(t.propertyName)], color: 'var(--syntax-function)' },
  { tag: [t.typeName, t.className, t.standard(t.typeName)], color: 'var(--syntax-type)' },
  { tag: [t.propertyName, t.attributeName, t.tagName], color: 'var(--syntax-property)' },
  { tag: [t.operator, t.punctuation, t.separator], color: 'var(--syntax-punctuation)' },
  { tag: t.invalid, color: 'var(--syntax-invalid)' }
]);
