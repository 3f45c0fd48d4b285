/// Detection of the mobile layout: an iOS host, or a coarse primary pointer
/// in a window at most 720 px wide. The store's `isMobile` follows the width
/// query; `isIOS` is decided once.

import type { Workspace } from '$model/workspace.svelte';

export const narrowQuery = '(max-width: 720px)';
export const coarsePointerQuery = '(pointer: coarse)';

/// The user agent names an iPhone, iPad or iPod, or a Macintosh with touch events.
export function isIOSHost(userAgent: string, doc: Document | undefined = globalThis.document): boolean {
  if (/iPhone|iPad|iPod/.test(userAgent)) return true;
  return /Macintosh/.test(userAgent) && doc !== undefined && 'ontouchend' in doc;
}

export class MobileLayout {
  readonly #store: Workspace;
  readonly #window: Window;
  #narrow: MediaQueryList | undefined;
  readonly #onChange = () => this.#evaluate();

  constructor(store: Workspace, win: Window = window) {
    this.#store = store;
    this.#window = win;
    store.chrome.isIOS = isIOSHost(win.navigator.userAgent, win.document);
  }

  start(): void {
    if (this.#narrow || typeof this.#window.matchMedia !== 'function') {
      this.#evaluate();
      return;
    }
    this.#narrow = this.#window.matchMedia(narrowQuery);
    this.#narrow.addEventListener('change', this.#onChange);
    this.#evaluate();
  }

  destroy(): void {
    this.#narrow?.removeEventListener('change', this.#onChange);
    this.#narrow = undefined;
  }

  #evaluate(): void {
    const media = (query: string) => typeof this.#window.matchMedia === 'function' && this.#window.matchMedia(query).matches;
    this.#store.chrome.isMobile = this.#store.chrome.isIOS || (media(coarsePointerQuery) && media(narrowQuery));
  }
}
