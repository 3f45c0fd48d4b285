// The typing of the soaks in the real window: two notes open side by side,
// one in the primary pane and one in a split, and numbered lines typed at
// their ends as real X keys while other writers act at chosen letters.
import { spawn } from 'node:child_process';

/// The editor content of a pane ("primary", "secondary").
export const paneContent = (pane) => `.editor-pane-stack[data-pane="${pane}"] .cm-content`;

const paneShows = (pane, title) => `document.querySelector('${paneContent(pane)}')?.textContent.startsWith('# ${title}')`;

/// Types `text` as real keys, `delay` ms a key, without waiting for it.
export function typeAsync(text, delay) {
  return new Promise((resolve, reject) => {
    const child = spawn('xdotool', ['type', '--delay', String(delay), '--', text]);
    child.on('error', reject);
    child.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`xdotool type: ${code}`))));
  });
}

/// Opens `first` (a note given by its title) in the primary pane and
/// `second` in a split beside it.
export async function openTwoPanes(w, first, second) {
  await w.waitFor(`[...document.querySelectorAll('.note-button')].some((row) => row.textContent.includes('${second.title}'))`);
  await w.click('.note-button', first.title);
  await w.waitFor(paneShows('primary', first.title));
  w.key('ctrl+alt+backslash');
  await w.waitFor(`document.querySelector('${paneContent('secondary')}') !== null`);
  await w.click(paneContent('secondary'));
  await w.click('.note-button', second.title);
  await w.waitFor(paneShows('secondary', second.title));
}

// Clicks into the pane's editor, unless it has the focus, until it has it:
// a click can land beside it when the pane's layout moves at that moment (a
// tab strip appearing), and a user would click again.
async function focusPane(w, pane) {
  const focused = `document.activeElement?.closest('.editor-pane-stack[data-pane="${pane}"]') != null`;
  // A click into the pane that has the focus would only move its cursor.
  if (await w.run(`return ${focused};`)) return;
  for (let attempt = 1; ; attempt++) {
    await w.click(paneContent(pane));
    try {
      await w.waitFor(focused, 5000);
      return;
    } catch (error) {
      if (attempt === 4) throw error;
    }
  }
}

/// Types `line` into the note in `pane`, `delay` ms a key, after `keys`
/// (by default at the end, on a new line). Each of `at` ({ letters, then })
/// runs once the line's first `letters` letters have reached the editor (or
/// 15 s passed); answers when the whole line is there (or 15 s passed
/// after the keys).
export async function typeLine(w, pane, line, { delay = 20, keys = ['ctrl+End', 'Return'], at = [] } = {}) {
  await focusPane(w, pane);
  w.key(keys);
  const typing = typeAsync(line, delay);
  for (const { letters, then } of at) {
    await w.waitForFocusedText(line.slice(0, letters)).catch(() => undefined);
    then();
  }
  await typing;
  await w.waitForFocusedText(line, 15000).catch(() => undefined);
}
