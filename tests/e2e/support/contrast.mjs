// Text contrast as the page draws it: every text shown in the window, with
// its computed colour composited over the backgrounds painted below it at
// that point (each layer's alpha and opacity applied, gradients taken at
// their worst stop), must reach 4.5:1, or 3:1 for large text (24 px, or
// 18.66 px bold). Exempt: disabled controls (inactive interface parts) and
// the Markdown marks that the editor draws faded beside the text they format.
// Runs in Chromium (a Playwright page) and in the real window (an
// AppSession) alike.

// In the page: answers [{ text, element, colour, background, ratio, need }]
// for every text below its need, one entry per element and colour pair.
const lowContrastScript = `
  const exempt = ':disabled, [aria-disabled="true"], .cm-formatting-mark, .cm-record-fence-mark, .cm-heading-marker';
  const probe = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
  const colours = new Map();
  // [r, g, b, a] of a CSS colour, through the canvas for forms other than rgb().
  const parse = (text) => {
    if (colours.has(text)) return colours.get(text);
    let value;
    const rgb = /^rgba?\\(([^)]+)\\)$/.exec(text);
    if (rgb) {
      const parts = rgb[1].split(/[\\s,\\/]+/).filter(Boolean).map(Number);
      value = [parts[0], parts[1], parts[2], parts.length > 3 ? parts[3] : 1];
    } else {
      probe.clearRect(0, 0, 1, 1);
      probe.fillStyle = '#000';
      probe.fillStyle = text;
      probe.fillRect(0, 0, 1, 1);
      const [r, g, b, a] = probe.getImageData(0, 0, 1, 1).data;
      value = [r, g, b, a / 255];
    }
    colours.set(text, value);
    return value;
  };
  const over = ([r, g, b, a], [R, G, B]) => [r * a + R * (1 - a), g * a + G * (1 - a), b * a + B * (1 - a), 1];
  const luminance = (c) => {
    const [r, g, b] = c.slice(0, 3).map((v) => {
      const s = v / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const ratio = (a, b) => {
    const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
    return (x + 0.05) / (y + 0.05);
  };
  const opacity = (el) => {
    let value = 1;
    for (let node = el; node instanceof Element; node = node.parentElement) value *= Number(getComputedStyle(node).opacity);
    return value;
  };
  const withAlpha = ([r, g, b, a], factor) => [r, g, b, a * factor];
  const colourToken = /(rgba?\\([^)]*\\)|color\\([^)]*\\)|#[0-9a-f]{3,8}\\b)/gi;
  // The colours an element paints at a point: its background colour and,
  // for a gradient, each of its stops; every stop is tried as the top.
  const layers = (el) => {
    const style = getComputedStyle(el);
    const fade = opacity(el);
    const base = withAlpha(parse(style.backgroundColor), fade);
    const stops = (style.backgroundImage.match(colourToken) ?? []).map((c) => withAlpha(parse(c), fade));
    return { base, stops };
  };
  const name = (el) => el.tagName.toLowerCase() + (el.classList.length ? '.' + [...el.classList].join('.') : '');
  const unlock = document.createElement('style');
  unlock.textContent = '* { pointer-events: auto !important; }';
  document.head.append(unlock);
  const found = new Map();
  try {
    const check = (el, text, rect) => {
      const style = getComputedStyle(el);
      if (style.visibility !== 'visible' || el.closest(exempt)) return;
      const x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
      if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return;
      const stack = document.elementsFromPoint(x, y);
      const at = stack.indexOf(el);
      if (at < 0) return; // clipped away
      // Something painted over the text (not inside it) hides it.
      if (stack.slice(0, at).some((cover) => !el.contains(cover) && parse(getComputedStyle(cover).backgroundColor)[3] > 0.05)) return;
      const fore = withAlpha(parse(style.color), opacity(el));
      if (fore[3] === 0) return;
      let backgrounds = [[255, 255, 255, 1]];
      for (const layer of stack.slice(at).reverse()) {
        const { base, stops } = layers(layer);
        backgrounds = backgrounds.map((b) => over(base, b));
        if (stops.length) backgrounds = backgrounds.flatMap((b) => stops.map((s) => over(s, b)));
      }
      const size = parseFloat(style.fontSize), bold = Number(style.fontWeight) >= 700;
      const need = size >= 24 || (size >= 18.66 && bold) ? 3 : 4.5;
      const worst = backgrounds
        .map((b) => ({ b, r: ratio(over(fore, b), b) }))
        .sort((p, q) => p.r - q.r)[0];
      if (worst.r >= need) return;
      const hex = (c) => '#' + c.slice(0, 3).map((v) => Math.round(v).toString(16).padStart(2, '0')).join('');
      const key = name(el) + ' ' + style.color + ' ' + hex(worst.b);
      if (found.has(key)) return;
      found.set(key, {
        text: text.trim().slice(0, 40),
        element: name(el),
        colour: style.color,
        background: hex(worst.b),
        ratio: Math.round(worst.r * 100) / 100,
        need
      });
    };
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.data.trim() || !node.parentElement || node.parentElement.closest('script, style')) continue;
      range.selectNodeContents(node);
      const rect = [...range.getClientRects()].find((r) => r.width > 0 && r.height > 0);
      if (rect) check(node.parentElement, node.data, rect);
    }
    for (const field of document.querySelectorAll('input:not([type=checkbox]):not([type=radio]):not([type=range]), textarea, select')) {
      const rect = field.getBoundingClientRect();
      const text = field.tagName === 'SELECT' ? field.selectedOptions[0]?.textContent ?? '' : field.value;
      if (text.trim() && rect.width > 0 && rect.height > 0) check(field, text, rect);
    }
  } finally {
    unlock.remove();
  }
  return [...found.values()];
`;

/// The texts the page now shows below their contrast need. `target` is a
/// Playwright page or an AppSession.
export function lowContrastTexts(target) {
  if (typeof target.evaluate === 'function') return target.evaluate(`(() => { ${lowContrastScript} })()`);
  return target.run(lowContrastScript);
}
