// Sweeps the controls the page shows in the real window: each one must be
// what the page's hit test finds at five points across its box, and real X
// clicks at its centre and near its right edge must reach it. The clicks are
// caught in the window's capture phase and go no further, so the sweep
// proves that presses arrive without running every control's action.

import { waitUntil } from './app_driver.mjs';

// In the page: marks the controls matching `selectors` that are shown whole
// (inside the window and every box that clips them, not hidden, disabled
// or inert) and answers each with its label, its five points and what the
// hit test found there.
const collectScript = `
  const [selectors, first, covers] = arguments;
  // Layers the page puts over a list on purpose (a sticky header): a control
  // partly under one is not shown whole.
  const coverElements = covers ? [...document.querySelectorAll(covers)] : [];
  const overlaps = (r, c) => r.left < c.right && c.left < r.right && r.top < c.bottom && c.top < r.bottom;
  const inside = (r, c) => r.left >= c.left - 0.5 && r.right <= c.right + 0.5 && r.top >= c.top - 0.5 && r.bottom <= c.bottom + 0.5;
  const hidden = (el) => {
    for (let node = el; node instanceof Element; node = node.parentElement) {
      const style = getComputedStyle(node);
      if (style.display === 'none' || style.visibility === 'hidden' || Number(style.opacity) === 0) return true;
      if (node.inert || style.pointerEvents === 'none' || node.getAttribute('aria-hidden') === 'true') return true;
    }
    return false;
  };
  // The part of the window that the element's clipping ancestors leave
  // visible; a fixed element escapes the boxes around it.
  const visibleArea = (el) => {
    let area = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    for (let node = el; node.parentElement; node = node.parentElement) {
      if (getComputedStyle(node).position === 'fixed') break;
      const box = node.parentElement;
      const style = getComputedStyle(box);
      if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
      const r = box.getBoundingClientRect();
      const left = r.left + box.clientLeft, top = r.top + box.clientTop;
      area = {
        left: Math.max(area.left, left),
        top: Math.max(area.top, top),
        right: Math.min(area.right, left + box.clientWidth),
        bottom: Math.min(area.bottom, top + box.clientHeight)
      };
    }
    return area;
  };
  const name = (el) => {
    const text = (el.getAttribute('aria-label') || el.getAttribute('title') || el.textContent || el.getAttribute('placeholder') || '').trim().replace(/\\s+/g, ' ');
    return el.tagName.toLowerCase() + '.' + String(el.className.baseVal ?? el.className).split(' ')[0] + ' "' + text.slice(0, 40) + '"';
  };
  const found = [];
  let next = first;
  for (const el of new Set(document.querySelectorAll(selectors))) {
    if (el.disabled || hidden(el)) continue;
    const r = el.getBoundingClientRect();
    if (r.width < 4 || r.height < 4 || !inside(r, visibleArea(el))) continue;
    if (coverElements.some((cover) => !cover.contains(el) && overlaps(r, cover.getBoundingClientRect()))) continue;
    const inset = Math.min(3, r.width / 4, r.height / 4);
    const cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const points = [[cx, cy], [r.left + inset, cy], [r.right - inset, cy], [cx, r.top + inset], [cx, r.bottom - inset]];
    const misses = points
      .map(([x, y]) => [x, y, document.elementFromPoint(x, y)])
      .filter(([, , hit]) => !(hit && (hit === el || el.contains(hit))))
      .map(([x, y, hit]) => Math.round(x) + ',' + Math.round(y) + ' found ' + (hit ? name(hit) : 'nothing'));
    const id = String(next++);
    el.dataset.sweepId = id;
    found.push({ id, name: name(el), misses, centre: [cx, cy], rightEdge: [r.right - Math.min(3, r.width / 4), cy] });
  }
  return found;
`;

// In the page: while trapping, every press, release and click is recorded
// with the sweep id of the control it reached and stopped there.
const trapScript = `
  window.__sweepClicks = [];
  if (!window.__sweepTrap) {
    window.__sweepTrap = (event) => {
      if (!window.__sweepTrapping) return;
      if (event.type === 'click') {
        const control = event.target instanceof Element ? event.target.closest('[data-sweep-id]') : null;
        window.__sweepClicks.push({ x: event.clientX, y: event.clientY, id: control ? control.dataset.sweepId : 'none' });
      }
      event.stopImmediatePropagation();
      if (!event.type.startsWith('pointer')) event.preventDefault();
    };
    for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click', 'dblclick', 'auxclick', 'contextmenu']) {
      window.addEventListener(type, window.__sweepTrap, true);
    }
  }
  window.__sweepTrapping = arguments[0];
`;

let nextId = 0;

/// Waits until no transition or finite animation runs in the page, so that
/// what was measured stays where the clicks go.
export function settled(app) {
  return app.waitFor(
    'document.getAnimations().every((a) => a.playState !== "running" || a.effect?.getComputedTiming().iterations === Infinity)'
  );
}

/// Sweeps the controls that match `selectors` (a CSS selector list) and
/// answers the faults found, one line each; none means every shown control
/// took the hit test and both clicks. `covers` (a selector list) names the
/// layers that the page puts over a scrolled list on purpose; controls
/// partly under one are left out.
export async function sweepControls(app, input, selectors, { covers = '' } = {}) {
  await settled(app);
  // A press that started a window drag moves the window with the pointer.
  const was = { ...input.offset };
  await input.measure();
  const faults = was.x === input.offset.x && was.y === input.offset.y ? [] : [`the window moved by ${input.offset.x - was.x}, ${input.offset.y - was.y}`];
  const controls = await app.run(collectScript, selectors, nextId, covers);
  nextId += controls.length;
  const clicks = controls.flatMap((control) => [
    { control, where: 'centre', point: control.centre.map(Math.round) },
    { control, where: 'right edge', point: control.rightEdge.map(Math.round) }
  ]);
  const arrived = () => app.run('return window.__sweepClicks;');
  const reachedAt = (reached, [x, y]) => reached.find((each) => Math.abs(each.x - x) <= 1 && Math.abs(each.y - y) <= 1);
  await app.run(trapScript, true);
  try {
    // All clicks in one run; a click that went astray is tried once more
    // on its own, so that a busy moment of the engine is no fault.
    input.clickAll(clicks.map((click) => click.point));
    await waitUntil(async () => (await arrived()).length >= clicks.length, { timeoutMs: 10000, what: 'the clicks' }).catch(() => {});
    const reached = await arrived();
    for (const { control, where, point } of clicks) {
      for (const miss of where === 'centre' ? control.misses : []) faults.push(`${control.name}: hit test at ${miss}`);
      if (reachedAt(reached, point)?.id === control.id) continue;
      const before = (await arrived()).length;
      input.clickAll([point]);
      await waitUntil(async () => (await arrived()).length > before, { timeoutMs: 5000, what: 'the click' }).catch(() => {});
      const again = reachedAt((await arrived()).slice(before), point);
      if (again?.id !== control.id) faults.push(`${control.name}: a click at its ${where} ${again ? `reached #${again.id}` : 'never arrived'}`);
    }
  } finally {
    await app.run(trapScript, false);
  }
  return { count: controls.length, faults };
}

/// A real click near the right edge of the first shown element matching
/// `selector` (whose text includes `text`, when given), once there is one,
/// scrolled into view first; the click then does what the control does.
export async function pressNearRightEdge(app, input, selector, text = '') {
  const find = `const [selector, text] = arguments;
    const el = [...document.querySelectorAll(selector)].find((e) => e.getBoundingClientRect().width > 0 && e.textContent.includes(text));`;
  await waitUntil(() => app.run(`${find} el?.scrollIntoView({ block: 'nearest', inline: 'nearest' }); return !!el;`, selector, text), {
    timeoutMs: 5000,
    what: `something shown matching ${selector} ${text}`
  });
  await settled(app);
  const point = await app.run(
    `${find} const r = el.getBoundingClientRect(); return [r.right - Math.min(3, r.width / 4), (r.top + r.bottom) / 2];`,
    selector,
    text
  );
  input.click(...point);
}
