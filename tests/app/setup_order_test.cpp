/*
 * Records what is already in place each time setup_shell calls one of its hooks, then compares the
 * record with the one accepted sequence. The hooks start nothing real: each calls note, which
 * probes the app and appends a Seen. One comparison thus covers both the order of the steps and
 * what each could rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/stream_cancel_registry.h"
#include "app/setup_shell.h"
#include "entitlement/platform_workspace_root.h"
#include "skills/skill_store.h"
#include "test_support/app_fixture.h"

namespace {

// What each started part could already rely on when it started.
struct Seen {
  std::string step;
  bool registry_installed;
  bool skills_seeded;

  bool operator==(const Seen&) const = default;
};

// gtest uses this to print the entries when the two sequences differ.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << seen.step << " registry=" << seen.registry_installed
             << " skills=" << seen.skills_seeded;
}

// The threads start right after the shared registry, before the built-in skills are written;
// the tray comes last, once the skills are there.
TEST(SetupShell, StartsTheThreadsBeforeSeedingTheSkillsAndTheTrayLast) {
  qv::test::AppFixture fixture;
  qv::platform::AppHandle app{.shell = fixture.shell(), .runtime = fixture.runtime()};
  std::vector<Seen> seen;
  const auto note = [&](const char* step) {
    const auto listed = qv::skills::list_skills(app);
    // A failed listing counts as not seeded, just like an empty one.
    seen.push_back({step,
                    qv::platform::find_shared<qv::ai::AiStreamCancelRegistry>(app.state) != nullptr,
                    listed && !listed->empty()});
  };
  qv::app::SetupHooks hooks;
  hooks.threads = {
      .webdav_auto_sync = [&](qv::platform::AppHandle&) { note("webdav-auto-sync"); },
      .endpoint_watcher = [&](qv::platform::AppHandle&) { note("platform-endpoint"); },
      .heartbeat = [&](qv::platform::AppHandle&) { note("platform-heartbeat"); },
  };
  hooks.create_tray = [&]() -> qv::Status {
    note("tray");
    return {};
  };

  qv::app::setup_shell(app, hooks);

  EXPECT_EQ(seen, (std::vector<Seen>{{"webdav-auto-sync", true, false},
                                     {"platform-endpoint", true, false},
                                     {"platform-heartbeat", true, false},
                                     {"tray", true, true}}));
  // The workspace root must be set by the time setup_shell returns.
  EXPECT_TRUE(qv::entitlement::platform_workspace_root().has_value());
}

}  // namespace
