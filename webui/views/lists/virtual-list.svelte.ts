/// Binds a `VirtualRows` window to a list element inside a scroll box: the
/// view follows scrolling and resizing, the rows in the document are
/// measured after each change, and the row holding the focus is kept.
/// The list's element children must be its rows, in `visible` order.

import { on } from 'svelte/events';
import type { VirtualRow, VirtualRows } from './virtual-rows.svelte';

export interface ListElements {
  scroller?: HTMLElement;
  list?: HTMLElement;
}

export interface ListOptions {
  /// The share of the growth of rows above the view that the scroll box
  /// takes up: 1 for a list alone in its box, less for one of several
  /// lists side by side, whose rows above the view grow together.
  scrollShare?: () => number;
}

/// To be called while a component is created; `elements` is read in an
/// effect, so bound elements can be passed as they arrive.
export function bindVirtualList<Row extends VirtualRow>(
  virtual: VirtualRows<Row>,
  elements: () => ListElements,
  { scrollShare = () => 1 }: ListOptions = {}
): void {
  const follow = (scroller: HTMLElement, list: HTMLElement) => {
    const listTop = list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    virtual.top = scroller.scrollTop - listTop;
    virtual.height = scroller.clientHeight;
  };

  const measure = (scroller: HTMLElement, list: HTMLElement) => {
    const grown = virtual.measure(Array.from(list.children, (child) => child.getBoundingClientRect().height));
    if (grown !== 0) scroller.scrollTop += grown * scrollShare();
  };

  // The rows in the document after each change are measured.
  $effect(() => {
    void virtual.visible;
    const { scroller, list } = elements();
    if (scroller && list) measure(scroller, list);
  });

  $effect(() => {
    const { scroller, list } = elements();
    if (!scroller || !list) return;
    virtual.gap = parseFloat(getComputedStyle(list).rowGap) || 0;
    follow(scroller, list);
    const onscroll = () => follow(scroller, list);
    const rowIndexOf = (target: EventTarget | null) => {
      let element = target instanceof Element ? target : null;
      while (element && element.parentElement !== list) element = element.parentElement;
      return element ? Array.prototype.indexOf.call(list.children, element) : -1;
    };
    const onfocusin = (event: FocusEvent) => {
      const at = rowIndexOf(event.target);
      virtual.focusedKey = at >= 0 ? (virtual.visible[at]?.key ?? null) : null;
    };
    const onfocusout = (event: FocusEvent) => {
      if (rowIndexOf(event.relatedTarget) < 0) virtual.focusedKey = null;
    };
    // Through Svelte's `on`: a row removed during an update fires focusout,
    // whose handler must not count as a write inside that update.
    const listeners = [on(scroller, 'scroll', onscroll, { passive: true }), on(list, 'focusin', onfocusin), on(list, 'focusout', onfocusout)];
    let resize: ResizeObserver | undefined;
    if (typeof ResizeObserver !== 'undefined') {
      let width = scroller.offsetWidth;
      resize = new ResizeObserver(() => {
        // The outer width: a scroll bar that comes or goes must not make
        // the rows measured again, which could bring it back.
        if (scroller.offsetWidth !== width) {
          width = scroller.offsetWidth;
          virtual.resetHeights();
        }
        follow(scroller, list);
        measure(scroller, list);
      });
      resize.observe(scroller);
      // Rows whose own content changes their height (a list inside a row)
      // are measured again.
      resize.observe(list);
    }
    return () => {
      for (const stop of listeners) stop();
      resize?.disconnect();
    };
  });
}
