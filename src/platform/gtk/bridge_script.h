// The script every app page gets at document start: window.__QUORVANE__ with invoke() (a named
// command with JSON arguments, answered by a promise) and listen() (host events).
#pragma once

namespace qv::platform::gtk {

inline constexpr const char* kBridgeHandlerName = "quorvane";
extern const char* const kBridgeScript;
// Called by the host with the arguments `name` and `payload` (JSON text).
extern const char* const kDeliverEventFunctionBody;

}  // namespace qv::platform::gtk
