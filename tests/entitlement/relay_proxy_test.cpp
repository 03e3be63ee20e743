// The relay's requests carry the device's signature and ticket: with the environment naming a
// proxy, none of them reaches it.
#include <gtest/gtest.h>

#include "app/shared_state_setup.h"
#include "doubles/recording_proxy.h"
#include "entitlement/platform_fixture.h"
#include "support/json_reader.h"

namespace qv::test {
namespace {

struct RelayProxy : PlatformWorkspace {};

TEST_F(RelayProxy, SignedRelayRequestsNeverPassTheEnvironmentsProxy) {
  app::install_shared_state(app);
  RecordingProxy proxy;
  const ProxyEnvironment environment(proxy.url());
  PlatformDouble::ChatReply reply;
  reply.write(PlatformDouble::sse_event(R"({"delta":"ok"})"))
      .write(PlatformDouble::sse_event(R"({"done":true,"finishReason":"stop"})"));
  platform.set_chat_script({reply});
  call_ok("start_ai_prompt_stream", {{"input", {{"provider", "p"}, {"prompt", "hello"}}}});
  runtime.wait_until_idle();
  EXPECT_EQ(parse_json_text(shell.events().back().second).value()["kind"], "completed");
  bool chat_seen = false;
  for (const auto& request : platform.requests()) chat_seen |= request.path == "/v1/ai/chat";
  EXPECT_TRUE(chat_seen);
  EXPECT_TRUE(proxy.heads().empty());
}

}  // namespace
}  // namespace qv::test
