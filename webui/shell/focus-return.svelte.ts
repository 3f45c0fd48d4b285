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
/// frame, unless the focus was placed meanwhile (an action of the layer may
/// have moved it on purpose).
export function returnFocusOnClose(isOpen: () => boolean, store: () => Workspace): void {
  let wasOpen = false;
  let frame = 0;
  $effect(() => {
    const open = isOpen();
    if (wasOpen && !open) {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => {
        if (focusIsPlaced()) return;
        const workspace = store();
        (workspace.editor(workspace.activeEditorPane) ?? workspace.editor('primary'))?.focus?.();
      });
    }
    wasOpen = open;
  });
  $effect(() => () => cancelAnimationFrame(frame));
}
