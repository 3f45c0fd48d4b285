/// Connects the workspace to the native window at the page's mount: the
/// full-screen measurement, focus mode's pointer edges, the title-bar
/// visibility report, the theme (on the page's root element, and reported to
/// the window, which paints it before the page at the next start) and, on
/// the desktop path, the full-screen probe with the resized and
/// focus-changed events. Answers the function that ends it.

import { on } from 'svelte/events';
import { Subscriptions } from '$model/native-bridge';
import type { Workspace } from '$model/workspace.svelte';
import type { ColorScheme } from '../theme.svelte';
import type { FullscreenTracker } from './fullscreen-tracker.svelte';

export function connectWindow(
  store: Workspace,
  tracker: FullscreenTracker,
  scheme: () => ColorScheme,
  win: Window = window
): () => void {
  const subscriptions = new Subscriptions();
  tracker.initializeMeasurement();
  void tracker.sync(true);
  const stops = [
    on(win, 'pointermove', (event) => store.chrome.focusModePointerMove(event.clientY, win.innerHeight), { passive: true }),
    // Hidden only while both the sidebars and the title-bar actions are.
    $effect.root(() => {
      $effect(() => {
        void store.native.setTrafficLightsVisible(!(store.chrome.titlebarActionsHidden && store.chrome.sidebarsCollapsed));
      });
      $effect(() => {
        const shown = scheme();
        win.document.documentElement.classList.toggle('theme-dark', shown === 'dark');
        void store.native.setWindowTheme(store.settings.theme.current, shown);
      });
    })
  ];
  if (!store.chrome.isMobile) {
    tracker.startProbe();
    subscriptions.add(
      store.native.onResized((size) => {
        tracker.updateInferred(size);
        tracker.scheduleSync();
      })
    );
    subscriptions.add(store.native.onFocusChanged(() => void tracker.sync(true)));
  }
  return () => {
    for (const stop of stops) stop();
    subscriptions.close();
    tracker.destroy();
    store.chrome.endSidebarResize();
  };
}
