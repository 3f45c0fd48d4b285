/// Shows a text's pieces in an element: plain pieces as text, matched
/// pieces in a mark. Pieces of the kinds the element already shows, in the
/// same order, go into its nodes in place, and an unchanged text is not
/// written: the engine lays out a changed text again more cheaply than new
/// nodes, and a row whose pieces did not change is not touched at all.

import type { Attachment } from 'svelte/attachments';
import type { TextPart } from './search';

function pieceNode(part: TextPart): Node | string {
  if (!part.matched) return part.text;
  const mark = document.createElement('mark');
  mark.className = 'palette-highlight';
  mark.textContent = part.text;
  return mark;
}

// Whether the element shows one node a piece, text for a plain piece and a
// mark for a matched one.
function showsKinds(element: HTMLElement, parts: readonly TextPart[]): boolean {
  const nodes = element.childNodes;
  return nodes.length === parts.length && parts.every((part, i) => (nodes[i].nodeType === Node.TEXT_NODE) !== part.matched);
}

export function highlighted(parts: readonly TextPart[]): Attachment<HTMLElement> {
  return (element) => {
    if (!showsKinds(element, parts)) {
      element.replaceChildren(...parts.map(pieceNode));
      return;
    }
    parts.forEach((part, i) => {
      const node = element.childNodes[i];
      // A mark's text node, so that it too keeps its node.
      const text = node.nodeType === Node.TEXT_NODE ? node : (node.firstChild ?? node);
      if (text.textContent !== part.text) text.textContent = part.text;
    });
  };
}
