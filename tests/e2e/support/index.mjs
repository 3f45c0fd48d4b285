// The end-to-end harness: the built page served locally, opened in Chromium
// with the fake native bridge installed before the page loads.
//
//   const app = await openPage({ fakeBridge: { handlers: { read_note: (args) => record } } });
//   await app.bridge.waitForCall('initialize_notes_store');
//   await app.close();
import { pageReadyExpression } from './app_driver.mjs';
import { launchChromium } from './browser.mjs';
import { fakeBridgeScript } from './fake-bridge-script.mjs';
import { startPageServer } from './server.mjs';

export { launchChromium } from './browser.mjs';
export { startPageServer } from './server.mjs';
export { fakeBridgeScript } from './fake-bridge-script.mjs';

/// Waits until the page is ready: its first load has answered and the editor
/// has had its start-up focus. Takes a Playwright page (Chromium) or an
/// AppSession (the real window).
export async function waitForPageReady(target, { timeout = 15_000 } = {}) {
  if (typeof target.waitForFunction === 'function') {
    await target.waitForFunction(pageReadyExpression, null, { timeout });
  } else {
    await target.waitFor(pageReadyExpression, timeout);
  }
}

/// Waits until the element at `selector` and its descendants run no
/// transition or animation any more (endless ones, like spinners, aside).
export async function waitForAnimations(page, selector, { timeout = 10_000 } = {}) {
  await page.waitForFunction(
    (sel) => {
      const element = document.querySelector(sel);
      if (!element) return false;
      return element
        .getAnimations({ subtree: true })
        .every(
          (animation) =>
            animation.effect?.getTiming().iterations === Infinity ||
            (animation.playState !== 'running' && !animation.pending)
        );
    },
    selector,
    { timeout, polling: 'raf' }
  );
}

/// Waits until the window has not scrolled for `still` frames in a row (a
/// smooth scroll has ended).
export async function waitForScrollToSettle(page, { still = 10 } = {}) {
  await page.evaluate(
    (need) =>
      new Promise((resolve) => {
        let last = NaN;
        let count = 0;
        const tick = () => {
          count = window.scrollY === last ? count + 1 : 0;
          last = window.scrollY;
          if (count >= need) resolve();
          else requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    still
  );
}

const relayName = '__solvaneE2eRelay';

function splitHandlers(handlers) {
  const answers = {};
  const relayed = new Map();
  for (const [command, handler] of Object.entries(handlers)) {
    if (typeof handler === 'function') relayed.set(command, handler);
    else answers[command] = handler;
  }
  return { answers, relayed };
}

/// Opens the built page. `fakeBridge.handlers` answers commands: a function
/// (run here in Node with the command's arguments; it may be async, and a
/// throw fails the command with its message) or a JSON value.
/// `fakeBridge.failures` maps commands to the error text they reject with.
/// Commands without either answer null. Page errors are collected in
/// `pageErrors`.
export async function openPage({ fakeBridge = {}, path = '/', viewport } = {}) {
  const { answers, relayed } = splitHandlers(fakeBridge.handlers ?? {});
  const server = await startPageServer();
  let browser;
  try {
    browser = await launchChromium({ viewport });
    const { context } = browser;
    await context.exposeFunction(relayName, async (command, args) => {
      try {
        return { ok: true, value: (await relayed.get(command)(args)) ?? null };
      } catch (error) {
        return { ok: false, error: error instanceof Error ? error.message : String(error) };
      }
    });
    await context.addInitScript({
      content: fakeBridgeScript({ answers, failures: fakeBridge.failures ?? {}, relayed: [...relayed.keys()], relayName })
    });
    const page = context.pages()[0] ?? (await context.newPage());
    const pageErrors = [];
    page.on('pageerror', (error) => pageErrors.push(error));
    await page.goto(new URL(path.replace(/^\//, ''), server.url).href);
    return {
      page,
      pageErrors,
      bridge: bridgeHandle(page, relayed),
      close: async () => {
        await browser.close();
        await server.close();
      }
    };
  } catch (error) {
    await browser?.close();
    await server.close();
    throw error;
  }
}

/// The fake bridge inside the page, seen from the test.
function bridgeHandle(page, relayed) {
  return {
    /// Sets the answer of `command`: a function run here in Node, or a JSON
    /// value.
    answer: async (command, answer) => {
      if (typeof answer === 'function') {
        relayed.set(command, answer);
        await page.evaluate((name) => window.__solvaneE2eRelayed(name), command);
      } else {
        await page.evaluate(([name, value]) => void window.__solvaneNative.answer(name, value), [command, answer]);
      }
    },
    /// Makes later calls of `command` fail with `text`.
    fail: (command, text) => page.evaluate(([name, message]) => void window.__solvaneNative.fail(name, message), [command, text]),
    /// Holds back the answer of the next call of `command`. The hold's
    /// `arrived()` resolves with that call; `resolve(value)`, `reject(text)`
    /// and `release()` settle it.
    hold: async (command) => {
      const index = await page.evaluate((name) => {
        const held = (window.__solvaneE2eHeld ??= []);
        return held.push(window.__solvaneNative.hold(name)) - 1;
      }, command);
      const settle = (method, value) => page.evaluate(([i, name, v]) => void window.__solvaneE2eHeld[i][name](v), [index, method, value]);
      return {
        arrived: () => page.evaluate((i) => window.__solvaneE2eHeld[i].arrived, index),
        resolve: (value = null) => settle('resolve', value),
        reject: (text) => settle('reject', text),
        release: () => settle('release', null)
      };
    },
    /// Every call so far: `{ command, args }`.
    calls: () => page.evaluate(() => window.__solvaneNative.calls),
    /// Waits for a call of `command` (or of any of a list); resolves with the
    /// first such call.
    waitForCall: async (command, { timeout = 10_000 } = {}) => {
      const commands = [command].flat();
      const found = await page.waitForFunction(
        (names) => window.__solvaneNative.calls.find((call) => names.includes(call.command)),
        commands,
        { timeout }
      );
      return found.jsonValue();
    },
    /// Emits a native event to the page's listeners; resolves with how many
    /// listeners were called.
    emit: (event, payload = null) => page.evaluate(([name, value]) => window.__solvaneNative.emit(name, value), [event, payload]),
    /// How many listeners the page has for `event`.
    listenerCount: (event) => page.evaluate((name) => window.__solvaneNative.listenerCount(name), event)
  };
}
