/// The open menus of the editor section: one note actions menu flag per
/// pane, the tag picker (one for the whole section) and the format bar's
/// heading menu. Opening one of them closes the others.

import { normalizeTagPath } from '$model';
import type { PaneId } from '$model/workspace.svelte';

export class SectionMenus {
  /// Note actions menus open, by pane id.
  actionsOpen: Record<PaneId, boolean> = $state({});
  /// The pane the tag picker belongs to, or null while it is closed.
  pickerPane: PaneId | null = $state(null);
  /// The normalized tag the picker edits; null while it adds.
  pickerTag: string | null = $state(null);
  headingOpen = $state(false);

  closeAll(): void {
    this.actionsOpen = {};
    this.pickerPane = null;
    this.pickerTag = null;
    this.headingOpen = false;
  }

  toggleActions(pane: PaneId): void {
    const open = !this.actionsOpen[pane];
    this.closeAll();
    if (open) this.actionsOpen = { [pane]: true };
  }

  /// Opens the picker of a pane to edit `tag`, or to add when none is given
  /// or it normalizes to nothing.
  openPicker(pane: PaneId, tag?: string): void {
    this.closeAll();
    const path = tag === undefined ? '' : normalizeTagPath(tag);
    this.pickerPane = pane;
    this.pickerTag = path === '' ? null : path;
  }

  toggleHeading(): void {
    this.headingOpen = !this.headingOpen;
  }

  get anyOpen(): boolean {
    return this.pickerPane !== null || this.headingOpen || Object.values(this.actionsOpen).some(Boolean);
  }
}

/// Elements whose pointer presses leave the menus open.
export const menuKeepers =
  '.note-actions-menu, .note-actions-trigger, .shortcuts-modal, .tag-picker-popover, .format-bar-heading-menu, .format-bar-heading-trigger';
