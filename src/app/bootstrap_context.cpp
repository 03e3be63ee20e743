#include "app/bootstrap_context.h"

#include <nlohmann/json.hpp>

namespace qv::app {

BootstrapContext get_bootstrap_context(const PackageInfo& package) {
  return BootstrapContext{
      .app_name = std::string(package.name),
      .app_version = version_text(package.version),
      .frontend_shell = "React + Vite + TanStack Router + react-i18next",
      .runtime = "WebKitGTK + C++ bootstrap shell",
      // The interface and the stored data speak of the Windows build; the value is part of
      // the contract, not a description of this machine.
      .platform = "windows",
      .build_channel = "production",
      .branch = "webkitgtk-cpp-desktop-rewrite",
      .runtime_mode = "webkitgtk",
      .supports_native_commands = true,
      .limitations = {},
  };
}

std::string encode_bootstrap_context(const BootstrapContext& context) {
  nlohmann::ordered_json json;
  json["appName"] = context.app_name;
  json["appVersion"] = context.app_version;
  json["frontendShell"] = context.frontend_shell;
  json["runtime"] = context.runtime;
  json["platform"] = context.platform;
  json["buildChannel"] = context.build_channel;
  json["branch"] = context.branch;
  json["runtimeMode"] = context.runtime_mode;
  json["supportsNativeCommands"] = context.supports_native_commands;
  json["limitations"] = context.limitations;
  return json.dump();
}

}  // namespace qv::app
