/// The split resize gesture: the share of the first cell under the pointer,
/// kept clear of both edges by the smallest cell size.

export type SplitAxis = 'right' | 'down';

const smallestCell: Record<SplitAxis, number> = { right: 220, down: 160 };

/// The share for a pointer at `pointer` in a box starting at `start` with
/// the length `size` (width for "right", height for "down").
export function splitShare(direction: SplitAxis, pointer: number, start: number, size: number): number {
  const length = Math.max(1, size);
  const least = Math.min(0.44, smallestCell[direction] / length);
  return Math.min(1 - least, Math.max(least, (pointer - start) / length));
}

/// Follows the pointer from a press on a split node's handle until release
/// or cancel, calling `resize` with each share. Answers the function that
/// ends the gesture early.
export function startSplitResize(
  event: PointerEvent,
  direction: SplitAxis,
  resize: (share: number) => void
): () => void {
  const handle = event.currentTarget as HTMLElement;
  const box = handle.parentElement ?? handle;
  const bodyClass = `is-resizing-split-${direction}`;
  const follow = (pointer: PointerEvent) => {
    const rect = box.getBoundingClientRect();
    resize(
      direction === 'right'
        ? splitShare(direction, pointer.clientX, rect.left, rect.width)
        : splitShare(direction, pointer.clientY, rect.top, rect.height)
    );
  };
  let ended = false;
  const end = () => {
    if (ended) return;
    ended = true;
    document.removeEventListener('pointermove', follow);
    document.removeEventListener('pointerup', end);
    document.removeEventListener('pointercancel', end);
    document.body.classList.remove(bodyClass);
  };
  document.body.classList.add(bodyClass);
  document.addEventListener('pointermove', follow);
  document.addEventListener('pointerup', end);
  document.addEventListener('pointercancel', end);
  follow(event);
  return end;
}
