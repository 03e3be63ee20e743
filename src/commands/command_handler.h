// How one row of the command table becomes the command's handler. A row names its arguments in
// reading order and its body:
//
//   handler<&documents::get_document, StringArg<"documentId">>
//
// The handler reads the arguments one after another, stops at the first that fails and answers
// with that message (so a call never reports more than one bad argument); otherwise it runs
// the body with the values, in order, followed by the application handle when the body takes
// it, and answers with the value as compact JSON or the body's message unchanged.
//
// A body is a free function `Result<Output> body(const Arg&..., platform::AppHandle&)`; a body that
// cannot fail may return its Output directly. Its output
// is written by the JSON writer's `write_json` for that type (records add theirs beside the
// record): std::optional gives null when empty, Result<void> answers null. A body whose failure
// is a record (`std::expected<Output, Error>`) has it turned into the failure text by
// `failure_text(const Error&)`, found beside the error type.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "ai/stream_cancel_registry.h"
#include "commands/command_call.h"
#include "commands/identity_source_argument.h"
#include "platform/app_handle.h"
#include "support/json_writer.h"
#include "support/records/argument_decoding.h"
#include "support/records/path_text.h"
#include "support/result.h"

namespace qv::commands {

// An argument key as a template argument, so each row's handler is one plain function.
template <std::size_t N>
struct ArgumentKey {
  char text[N]{};
  constexpr ArgumentKey(const char (&literal)[N]) { std::copy_n(literal, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <ArgumentKey Key>
struct StringArg {
  using Value = std::string;
  static Result<Value> decode(const CommandCall& call, platform::AppHandle&) {
    return decode_string_arg({call.name, Key.view(), call.arguments});
  }
};

template <ArgumentKey Key>
struct OptionalStringArg {
  using Value = std::optional<std::string>;
  static Result<Value> decode(const CommandCall& call, platform::AppHandle&) {
    return decode_optional_string_arg({call.name, Key.view(), call.arguments});
  }
};

// A string argument that names a path: a NUL in it is refused.
template <ArgumentKey Key>
struct PathArg {
  using Value = std::string;
  static Result<Value> decode(const CommandCall& call, platform::AppHandle&) {
    return decode_path_arg({call.name, Key.view(), call.arguments});
  }
};

template <ArgumentKey Key>
struct OptionalPathArg {
  using Value = std::optional<std::string>;
  static Result<Value> decode(const CommandCall& call, platform::AppHandle&) {
    return decode_optional_path_arg({call.name, Key.view(), call.arguments});
  }
};

template <ArgumentKey Key>
struct OptionalIntegerArg {
  using Value = std::optional<std::int64_t>;
  static Result<Value> decode(const CommandCall& call, platform::AppHandle&) {
    return decode_optional_integer_arg({call.name, Key.view(), call.arguments});
  }
};

template <ArgumentKey Key>
struct OptionalBoolArg {
  using Value = std::optional<bool>;
  static Result<Value> decode(const CommandCall& call, platform::AppHandle&) {
    return decode_optional_bool_arg({call.name, Key.view(), call.arguments});
  }
};

template <ArgumentKey Key>
struct ByteArrayArg {
  using Value = std::vector<std::uint8_t>;
  static Result<Value> decode(const CommandCall& call, platform::AppHandle&) {
    return decode_byte_list_arg({call.name, Key.view(), call.arguments});
  }
};

template <ArgumentKey Key>
struct OptionalIdentitySourceArg {
  using Value = std::optional<entitlement::IdentitySource>;
  static Result<Value> decode(const CommandCall& call, platform::AppHandle&) {
    return decode_identity_source_arg({call.name, Key.view(), call.arguments});
  }
};

template <ArgumentKey Key, typename Record>
struct RecordArg {
  using Value = Record;
  static Result<Value> decode(const CommandCall& call, platform::AppHandle&) {
    return decode_record_arg<Record>({call.name, Key.view(), call.arguments});
  }
};

// The shared cancel registry, taken from the shell's shared state rather than from JSON.
struct StateArg {
  using Value = std::reference_wrapper<ai::AiStreamCancelRegistry>;
  static Result<Value> decode(const CommandCall& call, platform::AppHandle& app);
};

namespace handler_detail {

template <typename T>
inline constexpr bool is_result = false;
template <typename T, typename E>
inline constexpr bool is_result<std::expected<T, E>> = true;

inline std::string failure_text_of(const std::string& message) { return message; }
template <typename Error>
std::string failure_text_of(const Error& error) {
  return failure_text(error);
}

// Answers the call with the body's outcome: compact JSON of the value, or the failure text.
// Text the body already wrote as the reply is handed on, not copied: it may be megabytes.
template <typename T, typename E>
void send_command_reply(const Reply& reply, std::expected<T, E>& outcome) {
  if (!outcome) {
    reply(failure(failure_text_of(outcome.error())));
  } else if constexpr (std::is_void_v<T>) {
    reply(std::string("null"));
  } else if constexpr (std::is_same_v<T, CompactJsonText>) {
    reply(std::move(outcome->text));
  } else {
    reply(write_compact_json(*outcome));
  }
}

// Reads the arguments in order into `values`; the first failure ends the reading.
template <std::size_t I, typename... Args>
Status decode_from(std::tuple<std::optional<typename Args::Value>...>& values,
                   const CommandCall& call, platform::AppHandle& app) {
  if constexpr (I == sizeof...(Args)) {
    return {};
  } else {
    using Arg = std::tuple_element_t<I, std::tuple<Args...>>;
    auto value = Arg::decode(call, app);
    if (!value) return failure(std::move(value).error());
    std::get<I>(values).emplace(std::move(*value));
    return decode_from<I + 1, Args...>(values, call, app);
  }
}

template <auto Body, typename... Values>
auto invoke_body(platform::AppHandle& app, Values&... values) {
  if constexpr (std::is_invocable_v<decltype(Body), Values&..., platform::AppHandle&>) {
    return Body(values..., app);
  } else {
    return Body(values...);
  }
}

}  // namespace handler_detail

template <auto Body, typename... Args>
void run_command(platform::AppHandle& app, CommandCall& call) {
  std::tuple<std::optional<typename Args::Value>...> values;
  if (auto decoded = handler_detail::decode_from<0, Args...>(values, call, app); !decoded) {
    call.reply(failure(std::move(decoded).error()));
    return;
  }
  auto outcome = std::apply(
      [&app](auto&... value) { return handler_detail::invoke_body<Body>(app, *value...); },
      values);
  if constexpr (handler_detail::is_result<decltype(outcome)>) {
    handler_detail::send_command_reply(call.reply, outcome);
  } else {
    call.reply(write_compact_json(outcome));
  }
}

namespace handler_detail {

template <typename T>
inline constexpr bool names_path =
    std::is_same_v<T, PathText> || std::is_same_v<T, std::optional<PathText>>;

// The members of a record that name paths.
template <typename Record>
constexpr auto record_path_members() {
  constexpr auto description = describe_record(std::type_identity<Record>{});
  constexpr std::size_t count = std::apply(
      [](const auto&... members) {
        return (std::size_t{0} + ... +
                (names_path<typename std::remove_cvref_t<decltype(members)>::field_type> ? 1 : 0));
      },
      description.members);
  std::array<std::string_view, count> names{};
  [[maybe_unused]] std::size_t at = 0;
  std::apply(
      [&](const auto&... members) {
        ((names_path<typename std::remove_cvref_t<decltype(members)>::field_type>
              ? void(names[at++] = members.name)
              : void()),
         ...);
      },
      description.members);
  return names;
}

template <typename Arg>
struct PathArgumentsOf {
  static constexpr std::array<PathArgument, 0> list{};
};
template <ArgumentKey Key>
struct PathArgumentsOf<PathArg<Key>> {
  static constexpr std::array list{PathArgument{Key.view(), {}}};
};
template <ArgumentKey Key>
struct PathArgumentsOf<OptionalPathArg<Key>> {
  static constexpr std::array list{PathArgument{Key.view(), {}}};
};
template <ArgumentKey Key, typename Record>
struct PathArgumentsOf<RecordArg<Key, Record>> {
  static constexpr auto members = record_path_members<Record>();
  static constexpr auto list = [] {
    std::array<PathArgument, members.size()> paths{};
    for (std::size_t at = 0; at < members.size(); ++at) paths[at] = {Key.view(), members[at]};
    return paths;
  }();
};

template <typename... Args>
constexpr auto path_arguments_of() {
  constexpr std::size_t count = (std::size_t{0} + ... + PathArgumentsOf<Args>::list.size());
  std::array<PathArgument, count> paths{};
  [[maybe_unused]] std::size_t at = 0;
  ((std::copy(PathArgumentsOf<Args>::list.begin(), PathArgumentsOf<Args>::list.end(),
              paths.begin() + static_cast<std::ptrdiff_t>(at)),
    at += PathArgumentsOf<Args>::list.size()),
   ...);
  return paths;
}

template <typename... Args>
inline constexpr auto kPathArguments = path_arguments_of<Args...>();

}  // namespace handler_detail

template <auto Body, typename... Args>
inline constexpr CommandHandler handler{&run_command<Body, Args...>,
                                        handler_detail::kPathArguments<Args...>};

}  // namespace qv::commands
