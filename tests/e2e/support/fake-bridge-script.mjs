// The fake native bridge of webui/bridge/fake.ts as a script for the page:
// the one implementation, turned into plain JavaScript with TypeScript.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { webuiRequire, webuiRoot } from './paths.mjs';

const ts = webuiRequire('typescript');

let compiled;

/// The fake's module as CommonJS text (compiled once per process).
function fakeModule() {
  if (compiled === undefined) {
    const source = readFileSync(path.join(webuiRoot, 'bridge', 'fake.ts'), 'utf8');
    const output = ts.transpileModule(source, {
      compilerOptions: { module: ts.ModuleKind.CommonJS, target: ts.ScriptTarget.ES2022 },
      fileName: 'fake.ts',
      reportDiagnostics: true
    });
    if (output.diagnostics?.length) {
      throw new Error(ts.flattenDiagnosticMessageText(output.diagnostics[0].messageText, '\n'));
    }
    compiled = output.outputText;
  }
  return compiled;
}

/// A script that installs a fake bridge as `window.__solvaneNative` before
/// the page's own scripts run. `answers` and `failures` are JSON; commands in
/// `relayed` (and those passed later to `window.__solvaneE2eRelayed`) are
/// answered by `window[relayName](command, args)`, which resolves with
/// `{ ok: true, value }` or `{ ok: false, error }`.
export function fakeBridgeScript({ answers = {}, failures = {}, relayed = [], relayName }) {
  const config = JSON.stringify({ answers, failures, relayed, relayName });
  return `(() => {
  const module = { exports: {} };
  const exports = module.exports;
  ${fakeModule()}
  const config = ${config};
  const bridge = new exports.FakeBridge({ handlers: config.answers, failures: config.failures });
  const relay = (command) => async (args) => {
    const reply = await window[config.relayName](command, args);
    if (!reply.ok) throw reply.error;
    return reply.value;
  };
  for (const command of config.relayed) bridge.answer(command, relay(command));
  // For answers set while the page runs.
  Object.defineProperty(window, '__solvaneE2eRelayed', { value: (command) => bridge.answer(command, relay(command)) });
  bridge.install(window);
})();`;
}
