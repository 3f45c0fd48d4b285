// The script injected at document start into the embedded page's top frame:
// it installs window.__solvaneNative ({invoke, listen}) over the "solvane"
// message channel and the native side's event entry point.
#pragma once

namespace solvane {

extern const char kBridgeScript[];

// Name of the page function through which native code delivers events; it is
// called with the event name and the payload's JSON text as arguments.
inline constexpr const char* kEmitFunctionBody =
    "window.__solvaneNativeEmit && window.__solvaneNativeEmit(name, payload);";

}  // namespace solvane
