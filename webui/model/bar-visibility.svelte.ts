/// Which panes' title-bar actions are hidden. Only focus mode hides them;
/// opening a note in a pane shows that pane's again.

export class BarVisibility {
  /// The primary pane's flag, which the extra panes follow.
  titlebarActionsHidden = $state(false);
  /// The second pane's flag.
  secondaryTitlebarActionsHidden = $state(false);

  setHidden(hidden: boolean): void {
    this.titlebarActionsHidden = hidden;
    this.secondaryTitlebarActionsHidden = hidden;
  }

  /// Clears the flag of the primary or the second pane; other panes have none.
  resetPane(pane: string): void {
    if (pane === 'primary') this.titlebarActionsHidden = false;
    else if (pane === 'secondary') this.secondaryTitlebarActionsHidden = false;
  }
}
