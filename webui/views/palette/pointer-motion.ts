/// Whether a pointer event comes from a pointer that really moved. The web
/// view sends pointer moves of its own when the content scrolls under a
/// resting pointer (the palette's list following the arrow keys); those
/// keep the pointer's screen position, so they are told apart by it.

let last = '';
const moved = new WeakSet<Event>();
let users = 0;

function track(event: PointerEvent) {
  const at = `${event.screenX},${event.screenY}`;
  if (at !== last) moved.add(event);
  last = at;
}

/// Starts following the pointer across the window (before any element sees
/// its moves); answers the function that stops it.
export function followPointer(): () => void {
  if (users++ === 0) window.addEventListener('pointermove', track, { capture: true, passive: true });
  return () => {
    if (--users === 0) window.removeEventListener('pointermove', track, { capture: true });
  };
}

/// Whether the pointer event changed the pointer's screen position.
export function pointerMoved(event: Event): boolean {
  return moved.has(event);
}
