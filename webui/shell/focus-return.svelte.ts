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
        (workspace.editor(workspace.activeEditorPane) ?? workspace.editor('primary'))?.focus?.();
      });
    }
    wasOpen = open;
  });
  $effect(() => () => cancelAnimationFrame(frame));
}
