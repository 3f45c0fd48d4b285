#include "shell/platform/gtk/bridge_script.h"

namespace solvane {

const char kBridgeScript[] = R"JS((() => {
  'use strict';
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.solvane;
  if (!channel || window.__solvaneNative) return;
  const listeners = new Map();

  // Key presses the page has been handed so far; the window compares them
  // with the ones it sent before it asks the page to close.
  let keysDispatched = 0;
  window.addEventListener('keydown', (event) => { if (event.isTrusted) keysDispatched += 1; }, true);

  // Every answer arrives as the text of the reply's error (see the window's
  // script-message handler); a failure of the channel itself rejects with
  // its own text.
  const settle = (text) => {
    if (typeof text !== 'string' || !text.startsWith('{"ok":')) throw String(text);
    const envelope = JSON.parse(text);
    if (envelope.ok) return envelope.value;
    throw envelope.error;
  };

  const invoke = (command, args) => {
    const message = { command: String(command) };
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
      const view = args instanceof ArrayBuffer ? new Uint8Array(args)
        : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
      message.raw = Array.from(view);
    } else {
      let text;
      try { text = JSON.stringify(args === undefined ? {} : args); } catch (e) { text = undefined; }
      message.payload = text === undefined ? '' : text;
    }
    return channel.postMessage(message).then(settle, (failure) => settle(failure?.message ?? failure));
  };

  const listen = (event, handler) => {
    const name = String(event);
    let handlers = listeners.get(name);
    const first = !handlers;
    if (first) {
      handlers = new Set();
      listeners.set(name, handlers);
    }
    handlers.add(handler);
    const unlisten = () => {
      if (handlers.delete(handler) && handlers.size === 0 && listeners.get(name) === handlers) {
        listeners.delete(name);
        invoke('plugin:event|unlisten', { event: name }).catch(() => {});
      }
    };
    return (first ? invoke('plugin:event|listen', { event: name }) : Promise.resolve())
      .then(() => unlisten, (error) => { unlisten(); throw error; });
  };

  // Answers a promise of the handlers' answers (a throwing handler's is
  // false); the window waits for it when it asks the page for something.
  const emit = (name, payloadText) => {
    const handlers = listeners.get(name);
    if (!handlers) return Promise.resolve([]);
    const payload = JSON.parse(payloadText);
    const answers = [];
    for (const handler of [...handlers]) {
      try { answers.push(handler(payload)); } catch (error) { console.error(error); answers.push(false); }
    }
    return Promise.all(answers);
  };

  Object.defineProperty(window, '__solvaneNative', { value: Object.freeze({ invoke, listen }) });
  Object.defineProperty(window, '__solvaneNativeEmit', { value: emit });
  Object.defineProperty(window, '__solvaneKeysDispatched', { get: () => keysDispatched });
})();
)JS";

}  // namespace solvane
