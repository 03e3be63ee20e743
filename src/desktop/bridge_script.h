// The script every app page gets at document start: window.__QUORVANE__ with invoke() (a named
// command with JSON arguments, answered by a promise) and listen() (host events).
#pragma once

namespace qv::desktop {

inline constexpr const char* kBridgeHandlerName = "quorvane";
extern const char* const kBridgeScript;
// Called by the host with the arguments `key` (the event's name) and `text` (its payload as
// JSON text).
extern const char* const kDeliverEventFunctionBody;
// Called by the host with the arguments `key` (the call's id) and `text` (the answer as JSON
// text: {"ok":…} or {"error":"…"}).
extern const char* const kDeliverAnswerFunctionBody;

}  // namespace qv::desktop
