/// The swipe from the left edge on the mobile path (not under the iOS host):
/// it drags the panes back one step, or closes the history panel.

import type { Workspace } from '$model/workspace.svelte';

export const edgeWidth = 30;
export const edgeSlop = 8;
export const edgeDoneShare = 0.32;

interface Swipe {
  pointerId: number;
  startX: number;
  startY: number;
  active: boolean;
  mode: 'history' | 'pane';
}

type Press = Pick<PointerEvent, 'pointerId' | 'pointerType' | 'button' | 'clientX' | 'clientY'>;
type Move = Pick<PointerEvent, 'pointerId' | 'clientX' | 'clientY' | 'preventDefault'>;

export class EdgeSwipe {
  readonly #store: Workspace;
  readonly #width: () => number;
  #swipe: Swipe | undefined;

  constructor(store: Workspace, width: () => number = () => window.innerWidth) {
    this.#store = store;
    this.#width = width;
  }

  down(event: Press): void {
    const store = this.#store;
    if (!store.chrome.isMobile || store.chrome.isIOS) return;
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    if (event.clientX > edgeWidth) return;
    const mode = store.history.historyOpen ? 'history' : store.chrome.mobilePaneIndex > 0 ? 'pane' : undefined;
    if (!mode) return;
    this.#swipe = { pointerId: event.pointerId, startX: event.clientX, startY: event.clientY, active: false, mode };
  }

  move(event: Move): void {
    const swipe = this.#swipe;
    if (!swipe || swipe.pointerId !== event.pointerId) return;
    const dx = event.clientX - swipe.startX;
    const dy = event.clientY - swipe.startY;
    if (!swipe.active) {
      if (Math.abs(dy) > Math.abs(dx) && Math.abs(dy) > edgeSlop) {
        this.#swipe = undefined;
        return;
      }
      if (dx < edgeSlop) return;
      if (swipe.mode === 'pane' && !this.#store.chrome.beginPaneDrag()) {
        this.#swipe = undefined;
        return;
      }
      swipe.active = true;
    }
    if (swipe.mode === 'pane') this.#store.chrome.updatePaneDrag(dx / this.#width());
    event.preventDefault();
  }

  /// Release (`completed`) or cancel.
  end(event: Pick<PointerEvent, 'pointerId' | 'clientX'>, completed: boolean): void {
    const swipe = this.#swipe;
    if (!swipe || swipe.pointerId !== event.pointerId) return;
    this.#swipe = undefined;
    if (!swipe.active) return;
    const done = completed && (event.clientX - swipe.startX) / this.#width() > edgeDoneShare;
    if (swipe.mode === 'pane') this.#store.chrome.endPaneDrag(done);
    else if (done) this.#store.chrome.mobileBack();
  }

  /// The root element's pointer handlers.
  get handlers() {
    return {
      onpointerdown: (event: PointerEvent) => this.down(event),
      onpointermove: (event: PointerEvent) => this.move(event),
      onpointerup: (event: PointerEvent) => this.end(event, true),
      onpointercancel: (event: PointerEvent) => this.end(event, false)
    };
  }
}
