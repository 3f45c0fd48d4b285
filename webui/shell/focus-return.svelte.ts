import { keyOf } from '$editor/event-key';
import { primaryPaneId } from '$model/pane';
import type { Workspace } from '$model/workspace.svelte';

/// The keyboard focus around the layers over the editors (menus, the tag
/// picker, the palette, dialogs): when one closes and takes the focused
/// element with it, the focus goes back to the editor instead of the page.

/// Whether the focus is on an element of the page rather than on the page
/// itself (where it falls when the focused element goes away).
export function focusIsPlaced(): boolean {
  const active = document.activeElement;
  return active !== null && active !== document.body && active !== document.documentElement;
}

/// Follows `isOpen` (read in an effect of the calling component); each time
/// it turns false, the active pane's editor takes the focus in the next
/// frame when the focus fell to the page or still rests on what the layer
/// focused (a layer that fades out keeps its elements a moment longer).
/// Focus that the layer's action moved elsewhere, that never left where it
/// was when the layer opened, or that is in an editor, stays.
export function returnFocusOnClose(isOpen: () => boolean, store: () => Workspace): void {
  let wasOpen = false;
  let frame = 0;
  let beforeOpen: Element | null = null;
  $effect(() => {
    const open = isOpen();
    if (open && !wasOpen) beforeOpen = document.activeElement;
    if (wasOpen && !open) {
      const held = document.activeElement;
      const layerHeld = held !== beforeOpen && !held?.closest('.cm-editor');
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => {
        if (focusIsPlaced() && !(layerHeld && document.activeElement === held)) return;
        const workspace = store();
        (workspace.editing.editor(workspace.panes.activeEditorPane) ?? workspace.editing.editor(primaryPaneId))?.focus?.();
      });
    }
    wasOpen = open;
  });
  $effect(() => () => cancelAnimationFrame(frame));
}

/// A layer that holds the keyboard focus while it is open: a dialog, the
/// palette or a popover.
interface HeldLayer {
  element: HTMLElement;
  /// What had the focus when the layer opened.
  opener: Element | null;
  /// Whether the page behind is out of reach (a dialog, the palette).
  modal: boolean;
  /// Whether closing gives the focus back to the opener.
  restore: boolean;
}

// Open layers, the innermost last.
const held: HeldLayer[] = [];

const focusable =
  'button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), a[href], [tabindex]:not([tabindex="-1"])';

function focusablesIn(element: HTMLElement): HTMLElement[] {
  return [...element.querySelectorAll<HTMLElement>(focusable)].filter((each) => !each.closest('[hidden], [inert]'));
}

/// Whether a dialog or the palette is open over the page, so that no key
/// may act on the notes behind it.
export function modalLayerOpen(): boolean {
  return held.some((layer) => layer.modal);
}

// A key meant for an editor or a field behind a dialog (the focus stayed
// outside it) does not get there; the dialog takes the focus instead.
function onKeyCapture(event: KeyboardEvent) {
  const layer = held.at(-1);
  if (!layer?.modal || !(event.target instanceof Element) || layer.element.contains(event.target)) return;
  if (!event.target.closest('.cm-editor, input, textarea, select, [contenteditable]')) return;
  event.preventDefault();
  event.stopPropagation();
  enter(layer);
}

// Tab and Shift+Tab, unless the layer used them itself, move among the
// focusable elements of the innermost layer and never out of it.
function onKeyBubble(event: KeyboardEvent) {
  const layer = held.at(-1);
  if (!layer || keyOf(event) !== 'Tab' || event.defaultPrevented) return;
  event.preventDefault();
  const elements = focusablesIn(layer.element);
  if (elements.length === 0) {
    layer.element.focus({ preventScroll: true });
    return;
  }
  const at = elements.indexOf(document.activeElement as HTMLElement);
  const step = event.shiftKey ? -1 : 1;
  const next = at < 0 ? (step > 0 ? 0 : elements.length - 1) : (at + step + elements.length) % elements.length;
  elements[next].focus();
}

function listen(on: boolean) {
  if (on) {
    window.addEventListener('keydown', onKeyCapture, { capture: true });
    window.addEventListener('keydown', onKeyBubble);
  } else {
    window.removeEventListener('keydown', onKeyCapture, { capture: true });
    window.removeEventListener('keydown', onKeyBubble);
  }
}

// The focus goes to the layer's first focusable element, or to the layer.
function enter(layer: HeldLayer) {
  if (layer.element.contains(document.activeElement)) return;
  const first = focusablesIn(layer.element)[0];
  (first ?? layer.element).focus({ preventScroll: true });
}

function release(element: HTMLElement) {
  const at = held.findIndex((layer) => layer.element === element);
  if (at < 0) return;
  const [layer] = held.splice(at, 1);
  if (held.length === 0) listen(false);
  if (!layer.restore) return;
  // Focus that the layer's action placed elsewhere stays there.
  const active = document.activeElement;
  if (focusIsPlaced() && !element.contains(active)) return;
  const opener = layer.opener;
  if (opener instanceof HTMLElement && opener.isConnected && !element.contains(opener)) opener.focus({ preventScroll: true });
  else if (element.contains(active)) (active as HTMLElement).blur();
}

/// An attachment for a dialog, the palette or a popover: while the element
/// is in the page it holds the focus (its first focusable element takes it
/// at once, unless the focus is already inside) and keeps Tab inside it;
/// when it goes, or `releaseFocus` is called first, the focus goes back to
/// what had it before (with `restore`, the default). A `modal` layer (the
/// default) keeps every key from the page behind it.
export function holdFocus({ modal = true, restore = true } = {}): (element: HTMLElement) => () => void {
  return (element) => {
    if (held.length === 0) listen(true);
    const layer: HeldLayer = { element, opener: document.activeElement, modal, restore };
    held.push(layer);
    enter(layer);
    return () => release(element);
  };
}

/// Gives the focus back as the layer's end would, before it goes (a layer
/// that fades out stays in the page a moment after it closed).
export function releaseFocus(element: HTMLElement | undefined): void {
  if (element) release(element);
}
