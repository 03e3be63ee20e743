// The connection test: with the stored settings and password, probe the WebDAV folder (making
// it when the server reports it missing), write a small test file and delete it again. The
// outcome is always a record, never a failure of the command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/app_handle.h"
#include "support/json_writer.h"
#include "sync/webdav_requests.h"

namespace qv::sync {

struct WebdavConnectionTestResult {
  bool success = false;
  std::uint64_t latency_ms = 0;
  std::optional<std::string> error_message;
};

void write_json(JsonWriter& out, const WebdavConnectionTestResult& result);

inline constexpr std::string_view kWebdavTestFileName = ".quorvane-webdav-test.txt";

WebdavConnectionTestResult run_webdav_connection_test(platform::AppHandle& app,
                                                      const WebdavClient& client);

// The command's body.
WebdavConnectionTestResult test_webdav_connection(platform::AppHandle& app);

}  // namespace qv::sync
