// Enumerations carried in JSON by name. An enumeration opts in by declaring, in its own
// namespace, a function that lists its variants with their wire strings in declared order:
//
//   enum class IdentitySource { current, legacy };
//   constexpr std::array<qv::JsonEnumVariant<IdentitySource>, 2> describe_enum(
//       std::type_identity<IdentitySource>) {
//     return {{{"current", IdentitySource::current}, {"legacy", IdentitySource::legacy}}};
//   }
//
// The writer then writes the wire string, and the record readers read the variant by name.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace qv {

template <typename E>
struct JsonEnumVariant {
  std::string_view name;
  E value;
};

template <typename E>
concept JsonDescribedEnum = std::is_enum_v<E> && requires {
  {describe_enum(std::type_identity<E>{})};
};

template <JsonDescribedEnum E>
constexpr auto json_enum_variants() {
  return describe_enum(std::type_identity<E>{});
}

// The wire string of a described enumeration's value (empty for a value outside the list).
template <JsonDescribedEnum E>
constexpr std::string_view json_enum_name(E value) {
  for (const auto& variant : json_enum_variants<E>()) {
    if (variant.value == value) return variant.name;
  }
  return {};
}

// The variant names in declared order, for the unknown-variant message.
template <JsonDescribedEnum E>
constexpr auto json_enum_names() {
  constexpr auto variants = json_enum_variants<E>();
  std::array<std::string_view, variants.size()> names{};
  std::ranges::transform(variants, names.begin(), [](const auto& v) { return v.name; });
  return names;
}

}  // namespace qv
