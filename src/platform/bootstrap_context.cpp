/*
 * Builds the record the interface starts from and turns it into JSON. Only the name and version
 * come from the package passed in; the other members are constants set here.
 */
#include "platform/bootstrap_context.h"

namespace qv::platform {

BootstrapContext get_bootstrap_context(const support::PackageInfo& package) {
  // C++20 wants designated initializers in declaration order, so moving a member in the struct
  // means moving it here too.
  return BootstrapContext{
      .app_name = std::string(package.name),
      .app_version = support::version_text(package.version),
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

void write_json(JsonWriter& out, const BootstrapContext& context) {
  // The keys are spelled out by hand in camelCase, so a member added to the struct stays out of
  // the JSON until it gets a line here.
  JsonObjectWriter object(out);
  object.member("appName", context.app_name);
  object.member("appVersion", context.app_version);
  object.member("frontendShell", context.frontend_shell);
  object.member("runtime", context.runtime);
  object.member("platform", context.platform);
  object.member("buildChannel", context.build_channel);
  object.member("branch", context.branch);
  object.member("runtimeMode", context.runtime_mode);
  object.member("supportsNativeCommands", context.supports_native_commands);
  object.member("limitations", context.limitations);
}

std::string encode_bootstrap_context(const BootstrapContext& context) {
  return write_compact_json(context);
}

}  // namespace qv::platform
