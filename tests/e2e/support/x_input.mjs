// Real X input into the application window: xdotool moves the pointer,
// clicks and types through XTEST into the focused window. Page coordinates
// map to the screen by an offset measured from one real pointer move.
import { spawnSync } from 'node:child_process';

import { visibleWindows } from './app_driver.mjs';

export function xdotool(...args) {
  const run = spawnSync('xdotool', args, { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${run.stderr}`);
  return run.stdout;
}

export class XInput {
  /// Activates the application's window (or the window titled `name`) and
  /// measures where the page's origin lies on the screen.
  static async attach(app, name = undefined) {
    const [window] = visibleWindows(name);
    if (!window) throw new Error('no visible application window');
    const input = new XInput(app, window.id);
    await input.measure();
    return input;
  }

  constructor(app, windowId) {
    this.app = app;
    this.windowId = windowId;
    this.offset = { x: 0, y: 0 };
  }

  /// Raises the window and gives it the keyboard focus. (Waiting for the
  /// window manager to report the activation can take many seconds, so
  /// only the focus is waited for.)
  activate() {
    spawnSync('xdotool', ['windowactivate', this.windowId]);
    xdotool('windowfocus', '--sync', this.windowId);
  }

  async measure() {
    this.activate();
    await this.app.run(`window.__xInputMoves = [];
      window.addEventListener('mousemove', (e) => window.__xInputMoves.push([e.screenX - e.clientX, e.screenY - e.clientY]), true);`);
    const geometry = xdotool('getwindowgeometry', '--shell', this.windowId);
    const at = (key) => Number(new RegExp(`${key}=(-?\\d+)`).exec(geometry)[1]);
    const [x, y] = [at('X') + 300, at('Y') + 300];
    for (let step = 0; ; step++) {
      xdotool('mousemove', String(x + (step % 2) * 7), String(y));
      const moves = await this.app.run('return window.__xInputMoves;');
      if (moves.length > 0) {
        [this.offset.x, this.offset.y] = moves.at(-1);
        return;
      }
      if (step > 50) throw new Error(`the page saw no pointer move (${xdotool('getmouselocation').trim()}; ${xdotool('getwindowgeometry', this.windowId).replace(/\s+/g, ' ')})`);
    }
  }

  // The screen point of page point (x, y). The X server handles fake
  // events in order, so a press after a move lands where the move went;
  // (xdotool's --sync would wait in vain when the pointer is already there).
  #screen(x, y) {
    return [String(Math.round(x + this.offset.x)), String(Math.round(y + this.offset.y))];
  }

  /// A real press and release of a button (the left one unless told) at
  /// page point (x, y).
  click(x, y, button = 1) {
    xdotool('mousemove', ...this.#screen(x, y), 'sleep', '0.02', 'click', String(button));
  }

  /// Real clicks at each page point in turn, in one run of xdotool.
  clickAll(points) {
    if (points.length === 0) return;
    xdotool(...points.flatMap(([x, y]) => ['mousemove', ...this.#screen(x, y), 'sleep', '0.02', 'click', '--delay', '0', '1', 'sleep', '0.02']));
  }

  /// Moves the pointer to page point (x, y) without pressing.
  move(x, y) {
    xdotool('mousemove', ...this.#screen(x, y));
  }

  /// Key presses into the focused window, in xdotool names ("ctrl+f").
  keys(...names) {
    xdotool('key', '--clearmodifiers', '--delay', '30', ...names);
  }

  /// Types `text` as key presses (a leading "-" included).
  type(text) {
    xdotool('type', '--delay', '30', '--', text);
  }

  /// `keys` into the window, raised and focused first.
  keysToWindow(...names) {
    this.activate();
    this.keys(...names);
  }

  /// `type` into the window, raised and focused first.
  typeToWindow(text) {
    this.activate();
    this.type(text);
  }
}
