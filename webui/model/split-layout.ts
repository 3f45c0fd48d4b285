/// The split layout of the editor panes: a binary tree whose leaves are
/// panes and whose inner nodes split their area right or down at a ratio.
/// Pure functions over the tree; each answers a new tree.

/// "primary", "secondary" or the id of an extra pane ("split-3", ...).
export type PaneId = string;

export type SplitDirection = 'right' | 'down';

export type SplitLayout =
  | { type: 'leaf'; pane: PaneId }
  | { type: 'split'; direction: SplitDirection; ratio: number; first: SplitLayout; second: SplitLayout };

/// The panes of the layout, first to last.
export function layoutPanes(layout: SplitLayout): PaneId[] {
  return layout.type === 'leaf' ? [layout.pane] : [...layoutPanes(layout.first), ...layoutPanes(layout.second)];
}

/// The layout with the leaf of `pane` replaced by `node`.
export function replaceLayoutPane(layout: SplitLayout, pane: PaneId, node: SplitLayout): SplitLayout {
  if (layout.type === 'leaf') return layout.pane === pane ? node : layout;
  return { ...layout, first: replaceLayoutPane(layout.first, pane, node), second: replaceLayoutPane(layout.second, pane, node) };
}

/// The layout without the leaf of `pane`: its sibling takes its parent's
/// place. A layout left empty is the primary pane alone.
export function removeLayoutPane(layout: SplitLayout, pane: PaneId): SplitLayout {
  const prune = (node: SplitLayout): SplitLayout | null => {
    if (node.type === 'leaf') return node.pane === pane ? null : node;
    const first = prune(node.first);
    const second = prune(node.second);
    if (!first) return second;
    if (!second) return first;
    return { ...node, first, second };
  };
  return prune(layout) ?? { type: 'leaf', pane: 'primary' };
}

/// The layout with the share of the first child of the split node at
/// `path` (steps "first" or "second" joined by ".", empty for the root) set
/// to `ratio`, limited to 0.12 to 0.88; null when the path runs into a leaf.
export function resizeLayoutSplit(layout: SplitLayout, path: string, ratio: number): SplitLayout | null {
  const steps = path === '' ? [] : path.split('.');
  const resize = (node: SplitLayout, at: number): SplitLayout | null => {
    if (node.type === 'leaf') return null;
    if (at === steps.length) return { ...node, ratio: Math.min(0.88, Math.max(0.12, ratio)) };
    const step = steps[at];
    if (step !== 'first' && step !== 'second') return null;
    const child = resize(node[step], at + 1);
    return child && { ...node, [step]: child };
  };
  return resize(layout, 0);
}
