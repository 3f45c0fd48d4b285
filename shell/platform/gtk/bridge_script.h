// The script injected at document start into the embedded page's top frame:
// it installs window.__solvaneNative ({invoke, listen}) over the "solvane"
// message channel, the native side's event entry point, and the count of
// key presses dispatched to the page (window.__solvaneKeysDispatched).
#pragma once

namespace solvane {

extern const char kBridgeScript[];

// Name of the page function through which native code delivers events; it is
// called with the event name and the payload's JSON text as arguments.
inline constexpr const char* kEmitFunctionBody =
    "window.__solvaneNativeEmit && window.__solvaneNativeEmit(name, payload);";

// Delivers an event as kEmitFunctionBody does and answers, once every
// handler's answer settled, whether there was one and each answered true.
inline constexpr const char* kAskFunctionBody =
    "if (!window.__solvaneNativeEmit) return false;"
    "return window.__solvaneNativeEmit(name, payload).then("
    "(answers) => answers.length > 0 && answers.every((answer) => answer === true));";

// Answers the number of key presses dispatched to the page, -1 without the
// bridge script.
inline constexpr const char* kKeysDispatchedFunctionBody =
    "return typeof window.__solvaneKeysDispatched === 'number' ? window.__solvaneKeysDispatched : -1;";

}  // namespace solvane
