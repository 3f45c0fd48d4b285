/// Starting a newly opened note at its top: the editor's scroll boxes and
/// the document go to the top in the next animation frame and once more in
/// the frame after it, once the editor has laid out its new text.

/// The boxes the editors scroll in: the single pane's and each split pane's.
export const editorScrollBoxes = '.editor-single-scroller, .editor-pane-body';

/// Scrolls every editor box under `root`, and the document, to the top in
/// the next two frames. Answers the function that cancels what has not run.
export function scrollEditorsToTop(root: ParentNode): () => void {
  const toTop = () => {
    for (const box of root.querySelectorAll(editorScrollBoxes)) box.scrollTop = 0;
    document.scrollingElement?.scrollTo(0, 0);
  };
  let frame = requestAnimationFrame(() => {
    toTop();
    frame = requestAnimationFrame(toTop);
  });
  return () => cancelAnimationFrame(frame);
}
