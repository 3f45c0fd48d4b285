/// Shows a text's pieces in an element: plain pieces as text, matched
/// pieces in a mark. An element that already shows the same pieces is left
/// as it is, so a key that leaves a row's text alone does not touch the row.

import type { Attachment } from 'svelte/attachments';
import type { TextPart } from './search';

const shown = new WeakMap<Element, readonly TextPart[]>();

function samePieces(a: readonly TextPart[], b: readonly TextPart[]): boolean {
  return a.length === b.length && a.every((part, i) => part.text === b[i].text && part.matched === b[i].matched);
}

function pieceNode(part: TextPart): Node | string {
  if (!part.matched) return part.text;
  const mark = document.createElement('mark');
  mark.className = 'palette-highlight';
  mark.textContent = part.text;
  return mark;
}

export function highlighted(parts: readonly TextPart[]): Attachment<HTMLElement> {
  return (element) => {
    const before = shown.get(element);
    if (before && samePieces(before, parts)) return;
    shown.set(element, parts);
    element.replaceChildren(...parts.map(pieceNode));
  };
}
