/// Stops edit attempts on a read-only note before the editor sees them and
/// reports them, so that the page can offer to restore the note.

import { keyOf } from '$editor/event-key';

const editKeys = new Set(['Backspace', 'Delete', 'Enter']);

/// Whether a key press would change the text: a key that produces one
/// character without Meta, Control or Alt, or Backspace, Delete or Enter.
export function isTypingKey(event: Pick<KeyboardEvent, 'key' | 'code' | 'metaKey' | 'ctrlKey' | 'altKey'>): boolean {
  if (event.metaKey || event.ctrlKey || event.altKey) return false;
  const key = keyOf(event);
  return editKeys.has(key) || [...key].length === 1;
}

/// Watches `target` (an editor's outer element) in the capture phase: every
/// typing key, text input, paste, cut and drop calls `request`, and is
/// stopped when it answers true (the note is read-only). Answers the
/// function that stops watching.
export function guardReadOnlyEdits(target: HTMLElement, request: () => boolean): () => void {
  const stop = (event: Event) => {
    if (event instanceof KeyboardEvent && !isTypingKey(event)) return;
    if (!request()) return;
    event.preventDefault();
    event.stopPropagation();
  };
  const types = ['keydown', 'beforeinput', 'paste', 'cut', 'drop'] as const;
  for (const type of types) target.addEventListener(type, stop, true);
  return () => {
    for (const type of types) target.removeEventListener(type, stop, true);
  };
}
