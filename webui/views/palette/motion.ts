/// The palette's fades and slide, skipped where the engine cannot animate
/// elements (the tests' document), so that closing still removes the dialog.

import { fade, fly, type FadeParams, type FlyParams, type TransitionConfig } from 'svelte/transition';

const canAnimate = (node: Element) => typeof node.animate === 'function';

export function paletteFade(node: Element, params: FadeParams): TransitionConfig {
  return canAnimate(node) ? fade(node, params) : { duration: 0 };
}

export function paletteFly(node: Element, params: FlyParams): TransitionConfig {
  return canAnimate(node) ? fly(node, params) : { duration: 0 };
}
