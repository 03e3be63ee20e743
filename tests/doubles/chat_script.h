// Building the platform double's chat replies from event payloads: a reply is a list of SSE
// events, each one JSON payload, as the relay streams them.
#pragma once

#include <string>
#include <vector>

#include "doubles/platform_double.h"
#include "support/json_value.h"
#include "support/json_writer.h"

namespace qv::test::chat_script {

inline std::string event(const JsonValue& payload) {
  return PlatformDouble::sse_event(write_compact_json(payload));
}

inline PlatformDouble::ChatReply reply_of(const std::vector<JsonValue>& events) {
  PlatformDouble::ChatReply reply;
  for (const JsonValue& payload : events) reply.write(event(payload));
  return reply;
}

// One tool call whole in one event: its arguments as the compact JSON text the model sends.
inline JsonValue tool_call(const std::string& id, const std::string& name,
                           const JsonValue& arguments, int index = 0) {
  return {{"toolCall",
           {{"arguments", write_compact_json(arguments)},
            {"id", id},
            {"index", index},
            {"name", name}}}};
}

inline JsonValue done(const std::string& reason) {
  return {{"done", true}, {"finishReason", reason}};
}

}  // namespace qv::test::chat_script
