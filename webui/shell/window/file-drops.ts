/// Files dragged onto the page from a file manager have no meaning here:
/// the drop is refused everywhere, so no note takes a file's address and
/// the web view never navigates to the file. Dragged text still drops.
import { on } from 'svelte/events';

/// Whether a drag carries files (a file manager's drag lists their
/// addresses as "text/uri-list" beside "Files").
export function carriesFiles(data: DataTransfer | null): boolean {
  if (!data) return false;
  const types = [...data.types];
  return types.includes('Files') || types.includes('text/uri-list');
}

function refuse(event: DragEvent) {
  if (!carriesFiles(event.dataTransfer)) return;
  event.preventDefault();
  event.stopPropagation();
  if (event.dataTransfer) event.dataTransfer.dropEffect = 'none';
}

/// Refuses file drops on `target` (the window) before any element sees them.
export function refuseFileDrops(target: Window): () => void {
  const stops = ['dragenter', 'dragover', 'drop'].map((type) => on(target, type, refuse as EventListener, { capture: true }));
  return () => stops.forEach((stop) => stop());
}
