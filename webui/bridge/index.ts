/// The page's one view of the native side.
///
/// The window injects `window.__solvaneNative` before the page loads (see
/// shell/platform/gtk/bridge_script.js); tests inject a fake with the same
/// contract (`bridge/fake.ts`). Everything on the page that talks to native
/// code goes through `nativeBridge()`.

/// Handler of a native event; `payload` is the event's JSON value.
export type EventHandler = (payload: unknown) => void;

/// Ends one subscription.
export type Unlisten = () => void;

export interface NativeBridge {
  /// Runs a native command. Resolves with the command's JSON value (null for
  /// commands without an answer); rejects with the bare error text.
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /// Subscribes to a native event. Resolves once the native side knows of the
  /// subscription, with the function that ends it.
  listen(event: string, handler: EventHandler): Promise<Unlisten>;
}

/// Events of the window itself, delivered like the native events.
export const windowEvents = {
  closeRequested: 'window:close-requested',
  storeRequested: 'window:store-requested',
  resized: 'window:resized',
  focusChanged: 'window:focus-changed'
} as const;

/// Window operations, called through `invoke`.
export const windowCommands = {
  startDragging: 'plugin:window|start_dragging',
  isFullscreen: 'plugin:window|is_fullscreen',
  setSize: 'plugin:window|set_size',
  setTheme: 'plugin:window|set_theme',
  destroy: 'plugin:window|destroy'
} as const;

declare global {
  interface Window {
    __solvaneNative?: NativeBridge;
  }
}

const missing: NativeBridge = {
  invoke: () => Promise.reject('Native bridge unavailable'),
  listen: () => Promise.reject('Native bridge unavailable')
};

/// The bridge the window (or a test) installed; a bridge that rejects every
/// call when there is none.
export function nativeBridge(): NativeBridge {
  return (typeof window !== 'undefined' && window.__solvaneNative) || missing;
}
