// What must hold of the window after every step of the walk: no page error
// or unhandled rejection, the page still the application's (no navigation,
// no reload), no menu of the web view's own, the window shown with a
// visible focused element, and a screen that is not one colour.
import { spawnSync } from 'node:child_process';

import { visibleWindows } from '../e2e/support/app_driver.mjs';
import { PixelProbe } from '../e2e/support/pixel_probe.mjs';

export const pageUrl = 'solvane://localhost/';

/// Installs the page hooks: errors and unhandled rejections are kept in
/// `window.__walkErrors`; `window.__walkPage` marks this page, so a reload
/// or a navigation shows as its absence.
export function installPageHooks(app, mark) {
  return app.run(
    `if (window.__walkPage === arguments[0]) return;
     window.__walkErrors = [];
     window.addEventListener('error', (event) => {
       if (event instanceof ErrorEvent) window.__walkErrors.push('error: ' + (event.error?.stack ?? event.message));
     }, true);
     window.addEventListener('unhandledrejection', (event) => {
       window.__walkErrors.push('unhandled rejection: ' + (event.reason?.stack ?? String(event.reason)));
     });
     window.__walkPage = arguments[0];`,
    mark
  );
}

/// Visible windows of the application other than its main window: menus
/// and pop-ups the web view shows on its own.
export function otherAppWindows(mainId) {
  const found = spawnSync('xdotool', ['search', '--onlyvisible', '--class', '^solvane$'], { encoding: 'utf8' });
  return found.stdout
    .split('\n')
    .filter((id) => id && id !== String(mainId))
    .map((id) => {
      const geometry = spawnSync('xdotool', ['getwindowgeometry', id], { encoding: 'utf8' }).stdout.replace(/\s+/g, ' ').trim();
      return `${id} ${geometry}`;
    })
    .filter((line) => !/Geometry: 1x1\b/.test(line));
}

export class WindowChecks {
  constructor(app, windowId, mark) {
    this.app = app;
    this.windowId = windowId;
    this.mark = mark;
    this.probe = undefined;
  }

  /// The faults of the window now; `menuAllowed` lets the editor's editing
  /// menu be shown.
  async faults({ menuAllowed = false } = {}) {
    const faults = [];
    const shown = visibleWindows().find((each) => each.id === String(this.windowId));
    if (!shown) return ['the window is not shown'];
    const page = await this.app.run(
      `const active = document.activeElement;
       const rect = active?.getBoundingClientRect();
       return {
         mark: window.__walkPage,
         errors: window.__walkErrors ?? [],
         href: location.href,
         viewport: { width: innerWidth, height: innerHeight },
         focus: active && active !== document.body && active !== document.documentElement
           ? { tag: active.tagName, cls: String(active.className), visible: rect.width > 0 && rect.height > 0 && active.checkVisibility({ visibilityProperty: true, opacityProperty: true }) }
           : null
       };`
    );
    if (page.mark !== this.mark) faults.push(`the page was loaded again or navigated away (at ${page.href})`);
    if (page.href !== pageUrl) faults.push(`the page left the application: ${page.href}`);
    for (const error of page.errors) faults.push(`page ${error}`);
    if (page.errors.length > 0) await this.app.run('window.__walkErrors.length = 0;');
    if (!page.focus) faults.push('no element has the focus');
    else if (!page.focus.visible) faults.push(`the focused element is not visible: ${page.focus.tag}.${page.focus.cls}`);
    const others = otherAppWindows(this.windowId);
    if (others.length > 0 && !menuAllowed) faults.push(`a menu or pop-up of the web view is shown: ${others.join('; ')}`);
    const colours = await this.colours(shown, page.viewport);
    if (colours < 2) faults.push('the page is one colour (blank)');
    return faults;
  }

  /// How many colours a grid of points over the page (below the window's
  /// menu bar) shows.
  async colours({ width, height }, viewport) {
    if (!this.probe || this.probeSize !== `${width}x${height}`) {
      this.probe?.close();
      this.probe = new PixelProbe(this.windowId, { x: 0, y: 0 }, { width, height });
      this.probeSize = `${width}x${height}`;
    }
    const seen = new Set();
    const top = height - viewport.height;
    for (let row = 1; row < 30; row++) {
      for (let column = 1; column < 40; column++) {
        const colour = await this.probe.pixel((viewport.width * column) / 40, top + (viewport.height * row) / 30);
        if (colour) seen.add(colour.join(','));
        if (seen.size > 1) return seen.size;
      }
    }
    return seen.size;
  }

  close() {
    this.probe?.close();
  }
}
