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
  /// Activates the application's window and measures where the page's
  /// origin lies on the screen.
  static async attach(app) {
    const [window] = visibleWindows();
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

  activate() {
    xdotool('windowactivate', '--sync', this.windowId);
  }

  async measure() {
    this.activate();
    await this.app.run(`window.__xInputMoves = [];
      window.addEventListener('mousemove', (e) => window.__xInputMoves.push([e.screenX - e.clientX, e.screenY - e.clientY]), true);`);
    const geometry = xdotool('getwindowgeometry', '--shell', this.windowId);
    const at = (key) => Number(new RegExp(`${key}=(-?\\d+)`).exec(geometry)[1]);
    const [x, y] = [at('X') + 300, at('Y') + 300];
    for (let step = 0; ; step++) {
      xdotool('mousemove', '--sync', String(x + (step % 2) * 7), String(y));
      const moves = await this.app.run('return window.__xInputMoves;');
      if (moves.length > 0) {
        [this.offset.x, this.offset.y] = moves.at(-1);
        return;
      }
      if (step > 50) throw new Error('the page saw no pointer move');
    }
  }

  /// A real press and release of the left button at page point (x, y).
  click(x, y, button = 1) {
    xdotool('mousemove', '--sync', String(Math.round(x + this.offset.x)), String(Math.round(y + this.offset.y)));
    xdotool('click', String(button));
  }

  /// Moves the pointer to page point (x, y) without pressing.
  move(x, y) {
    xdotool('mousemove', '--sync', String(Math.round(x + this.offset.x)), String(Math.round(y + this.offset.y)));
  }

  /// Key presses into the focused window, in xdotool names ("ctrl+f").
  keys(...names) {
    xdotool('key', '--clearmodifiers', '--delay', '30', ...names);
  }

  /// Types `text` as key presses (a leading "-" included).
  type(text) {
    xdotool('type', '--delay', '30', '--', text);
  }
}
