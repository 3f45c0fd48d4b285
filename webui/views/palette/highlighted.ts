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

// Pieces of the same kinds in the same order: their nodes can take the new
// texts in place, which the engine lays out again more cheaply than new nodes.
function sameKinds(a: readonly TextPart[], b: readonly TextPart[]): boolean {
  return a.length === b.length && a.every((part, i) => part.matched === b[i].matched);
}

export function highlighted(parts: readonly TextPart[]): Attachment<HTMLElement> {
  return (element) => {
    const before = shown.get(element);
    if (before && samePieces(before, parts)) return;
    shown.set(element, parts);
    const nodes = element.childNodes;
    if (before && sameKinds(before, parts) && nodes.length === parts.length) {
      parts.forEach((part, i) => {
        const text = nodes[i].nodeType === Node.TEXT_NODE ? nodes[i] : nodes[i].firstChild;
        if (text instanceof Text) text.data = part.text;
        else nodes[i].textContent = part.text;
      });
      return;
    }
    element.replaceChildren(...parts.map(pieceNode));
  };
}
