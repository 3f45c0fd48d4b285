/// A stand-in for the native side with the contract of `NativeBridge`: for
/// unit tests (jsdom) and, turned into a plain script, for the end-to-end
/// tests in Chromium (tests/e2e/support). Arguments, answers and event
/// payloads pass through JSON as they do over the real bridge. A command
/// without an answer set resolves with null.
///
/// This file has no value imports, so that it transpiles to one script.

import type { EventHandler, NativeBridge, Unlisten } from './index';

/// One `invoke` as the fake received it.
export interface FakeCall {
  command: string;
  /// The arguments after a JSON round trip ({} when none were given).
  args: Record<string, unknown>;
}

/// Computes a command's answer from its arguments. It may return a promise;
/// throwing or rejecting fails the command with the error's text.
export type FakeHandler = (args: Record<string, unknown>, call: FakeCall) => unknown;

export interface FakeBridgeOptions {
  /// Answers by command: a handler function, or any other value as the fixed
  /// answer.
  handlers?: Record<string, unknown>;
  /// Commands that fail, with the error text they reject with.
  failures?: Record<string, string>;
}

/// An answer held back: the next call of its command waits until the test
/// settles it.
export interface HeldAnswer {
  /// Resolves with the held call once it arrives.
  readonly arrived: Promise<FakeCall>;
  /// Answers the call with `value`.
  resolve(value: unknown): void;
  /// Fails the call with `text`.
  reject(text: string): void;
  /// Lets the call take the answer it would have had without the hold.
  release(): void;
}

type Outcome = { kind: 'value'; value: unknown } | { kind: 'error'; text: string } | { kind: 'release' };

interface Hold {
  gate: Promise<Outcome>;
  arrive(call: FakeCall): void;
}

function throughJson(value: unknown): unknown {
  if (value === undefined) return null;
  return JSON.parse(JSON.stringify(value));
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export class FakeBridge implements NativeBridge {
  /// Every `invoke`, in order.
  readonly calls: FakeCall[] = [];
  #answers = new Map<string, unknown>();
  #failures = new Map<string, string>();
  #holds = new Map<string, Hold[]>();
  #listeners = new Map<string, Set<EventHandler>>();

  constructor(options: FakeBridgeOptions = {}) {
    for (const [command, answer] of Object.entries(options.handlers ?? {})) this.answer(command, answer);
    for (const [command, text] of Object.entries(options.failures ?? {})) this.fail(command, text);
  }

  /// Sets the answer of `command`: a `FakeHandler`, or a fixed value. Clears
  /// a failure set with `fail`.
  answer(command: string, answer: unknown): this {
    this.#answers.set(command, answer);
    this.#failures.delete(command);
    return this;
  }

  /// Makes every later call of `command` reject with `text`.
  fail(command: string, text: string): this {
    this.#failures.set(command, text);
    return this;
  }

  /// Holds back the answer of the next call of `command` (holds queue up).
  hold(command: string): HeldAnswer {
    let settle!: (outcome: Outcome) => void;
    let arrive!: (call: FakeCall) => void;
    const gate = new Promise<Outcome>((resolve) => (settle = resolve));
    const arrived = new Promise<FakeCall>((resolve) => (arrive = resolve));
    const queue = this.#holds.get(command) ?? [];
    queue.push({ gate, arrive });
    this.#holds.set(command, queue);
    return {
      arrived,
      resolve: (value) => settle({ kind: 'value', value }),
      reject: (text) => settle({ kind: 'error', text }),
      release: () => settle({ kind: 'release' })
    };
  }

  /// The calls of one command, in order.
  callsOf(command: string): FakeCall[] {
    return this.calls.filter((call) => call.command === command);
  }

  /// Delivers an event to its current listeners, as the native side does;
  /// answers how many were called. A listener that throws does not stop the
  /// others.
  emit(event: string, payload: unknown = null): number {
    const handlers = [...(this.#listeners.get(event) ?? [])];
    for (const handler of handlers) {
      try {
        handler(throughJson(payload));
      } catch (error) {
        console.error(error);
      }
    }
    return handlers.length;
  }

  /// How many listeners `event` has.
  listenerCount(event: string): number {
    return this.#listeners.get(event)?.size ?? 0;
  }

  /// Installs the fake as `window.__solvaneNative` (or on `target`).
  install(target: object = globalThis): this {
    Object.defineProperty(target, '__solvaneNative', { value: this, configurable: true, writable: true });
    return this;
  }

  async invoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
    const call: FakeCall = { command, args: throughJson(args === undefined ? {} : args) as Record<string, unknown> };
    this.calls.push(call);
    const hold = this.#holds.get(command)?.shift();
    if (hold) {
      hold.arrive(call);
      const outcome = await hold.gate;
      if (outcome.kind === 'value') return throughJson(outcome.value);
      if (outcome.kind === 'error') throw outcome.text;
    }
    return this.#answer(call);
  }

  async #answer(call: FakeCall): Promise<unknown> {
    const failure = this.#failures.get(call.command);
    if (failure !== undefined) throw failure;
    const answer = this.#answers.get(call.command);
    if (typeof answer !== 'function') return throughJson(answer);
    try {
      return throughJson(await (answer as FakeHandler)(call.args, call));
    } catch (error) {
      throw errorText(error);
    }
  }

  async listen(event: string, handler: EventHandler): Promise<Unlisten> {
    let handlers = this.#listeners.get(event);
    if (!handlers) this.#listeners.set(event, (handlers = new Set()));
    handlers.add(handler);
    return () => {
      handlers.delete(handler);
      if (handlers.size === 0 && this.#listeners.get(event) === handlers) this.#listeners.delete(event);
    };
  }
}

/// A new fake installed as `window.__solvaneNative`.
export function installFakeBridge(options: FakeBridgeOptions = {}): FakeBridge {
  return new FakeBridge(options).install();
}
