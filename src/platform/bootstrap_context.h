// The record the interface starts from: who is running, which shell, what it can do.
#pragma once

#include <string>
#include <vector>

#include "support/json_writer.h"
#include "support/package_info.h"

namespace qv::platform {

struct BootstrapContext {
  std::string app_name;
  std::string app_version;
  std::string frontend_shell;
  std::string runtime;
  std::string platform;
  std::string build_channel;
  std::string branch;
  std::string runtime_mode;
  bool supports_native_commands = true;
  std::vector<std::string> limitations;
};

BootstrapContext get_bootstrap_context(const support::PackageInfo& package);

// The members in their fixed order.
void write_json(JsonWriter& out, const BootstrapContext& context);
// Compact JSON of the record.
std::string encode_bootstrap_context(const BootstrapContext& context);

}  // namespace qv::platform
