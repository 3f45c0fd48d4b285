/// The note list's swipe state: one open row with its offset, moved by a
/// horizontal wheel (trackpads) or a touch drag, settling fully open or
/// closed by a threshold.

/// How far a row opens, in px.
export const swipeFullOffset = 169;
/// A released row stays open beyond this share of the full offset.
export const swipeOpenShare = 0.42;
/// The wheel settles this long after its last event, in ms.
export const swipeSettleMs = 120;

const axisSlop = 8;
const wheelMinDelta = 3;

type Axis = 'none' | 'horizontal' | 'vertical';

interface TouchGesture {
  pointerId: number;
  noteId: string;
  startX: number;
  startY: number;
  startOffset: number;
  axis: Axis;
}

/// What a click on a note button should do.
export type RowClick = 'swallow' | 'close' | 'open';

const clamp = (value: number) => Math.min(swipeFullOffset, Math.max(0, value));

export class RowSwipe {
  /// The id of the open row, or null.
  openId = $state<string | null>(null);
  offset = $state(0);
  dragging = $state(false);
  #settleTimer: ReturnType<typeof setTimeout> | undefined;
  #touch: TouchGesture | undefined;
  #moved = false;

  /// The offset of a row: its own when it is the open row, else 0.
  offsetOf(noteId: string): number {
    return this.openId === noteId ? this.offset : 0;
  }

  close(): void {
    this.openId = null;
    this.offset = 0;
  }

  #setOffset(noteId: string, offset: number, closeAtOrBelow: number): void {
    if (offset <= closeAtOrBelow) this.close();
    else {
      this.openId = noteId;
      this.offset = offset;
    }
  }

  #settle(): void {
    if (this.openId === null) return;
    if (this.offset > swipeOpenShare * swipeFullOffset) this.offset = swipeFullOffset;
    else this.close();
  }

  /// A wheel event over a row. Answers whether it was taken as a swipe (the
  /// caller then prevents the scroll).
  wheel(noteId: string, deltaX: number, deltaY: number): boolean {
    if (Math.abs(deltaX) < wheelMinDelta || Math.abs(deltaX) < Math.abs(deltaY)) return false;
    this.#setOffset(noteId, clamp(this.offsetOf(noteId) + deltaX), 1);
    clearTimeout(this.#settleTimer);
    this.#settleTimer = setTimeout(() => this.#settle(), swipeSettleMs);
    return true;
  }

  /// A press on a row: a touch press starts a gesture; any press ends the
  /// swallowing of the click of an earlier gesture.
  press(noteId: string, event: Pick<PointerEvent, 'pointerId' | 'pointerType' | 'clientX' | 'clientY'>): void {
    this.#moved = false;
    if (event.pointerType !== 'touch') return;
    this.#touch = {
      pointerId: event.pointerId,
      noteId,
      startX: event.clientX,
      startY: event.clientY,
      startOffset: this.offsetOf(noteId),
      axis: 'none'
    };
  }

  /// A pointer move. Answers true when the move dragged the row (the caller
  /// then prevents the default and captures the pointer on the first one).
  move(event: Pick<PointerEvent, 'pointerId' | 'clientX' | 'clientY'>): boolean {
    const touch = this.#touch;
    if (!touch || touch.pointerId !== event.pointerId) return false;
    const dx = event.clientX - touch.startX;
    const dy = event.clientY - touch.startY;
    if (touch.axis === 'none') {
      if (Math.abs(dx) < axisSlop && Math.abs(dy) < axisSlop) return false;
      touch.axis = Math.abs(dx) > Math.abs(dy) ? 'horizontal' : 'vertical';
      if (touch.axis === 'horizontal' && dx > 0 && this.openId !== touch.noteId) {
        touch.axis = 'vertical';
        this.#moved = true;
      }
      if (touch.axis === 'horizontal') {
        if (this.openId !== null && this.openId !== touch.noteId) this.close();
        this.dragging = true;
      }
    }
    if (touch.axis !== 'horizontal') return false;
    this.#moved = true;
    this.#setOffset(touch.noteId, clamp(touch.startOffset - dx), 0.5);
    return true;
  }

  /// Release or cancel of the touch pointer.
  release(event: Pick<PointerEvent, 'pointerId'>): void {
    const touch = this.#touch;
    if (!touch || touch.pointerId !== event.pointerId) return;
    this.#touch = undefined;
    this.dragging = false;
    this.#settle();
  }

  /// A click on a row's note button.
  click(noteId: string): RowClick {
    if (this.#moved) {
      this.#moved = false;
      return 'swallow';
    }
    if (this.openId === noteId && this.offset > 0) {
      this.close();
      return 'close';
    }
    this.close();
    return 'open';
  }

  /// True while a touch gesture on this row drags it.
  isDragging(noteId: string): boolean {
    return this.dragging && this.#touch?.noteId === noteId;
  }

  destroy(): void {
    clearTimeout(this.#settleTimer);
  }
}
