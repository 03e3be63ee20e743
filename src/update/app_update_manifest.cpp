/*
 * Turns a feed's JSON text into checked values in two steps. The first reads the version, notes
 * and date and keeps the parsed tree; the second takes that result and a platform key and looks up
 * the package in the kept tree. The first faulty field ends a step with a message, so a caller
 * gets either a complete value or a failure. The date reader walks its text with one position that
 * moves only past what matched.
 */
#include "update/app_update_manifest.h"

#include <fmt/format.h>

#include <charconv>

#include "support/http_url.h"
#include "support/json_reader.h"
#include "update/update_messages.h"

namespace qv::update {
namespace {

// Reads exactly `count` digits at `at`, advancing it.
bool read_digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  // On failure `at` stays put and `value` is untouched. Callers ask for two or four digits, so the
  // number fits an int and from_chars cannot fail after the digit check: "08" gives 8.
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  std::from_chars(text.data() + at, text.data() + at + count, value);
  at += count;
  return true;
}

// Takes one character that is among `choices`. A miss moves nothing, which lets the offset reader
// try "Z" first and then a sign at the same place.
bool expect(std::string_view text, std::size_t& at, std::string_view choices) {
  if (at >= text.size() || choices.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must lie in 1 to 12, as it indexes the table. February has 29 days in 2024 and 2000, but
// 28 in 1900.
int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

std::string quoted(std::string_view key) { return fmt::format("\"{}\"", key); }

Result<std::optional<std::string>> optional_string(const JsonValue& manifest, const char* key) {
  const auto member = manifest.find(key);
  // An absent member and a JSON null both mean no value; any other type but a string is a failure.
  if (member == manifest.end() || member->is_null()) return std::optional<std::string>();
  if (!member->is_string())
    return failure(fill_message(kManifestMemberNotText, "key", quoted(key)));
  return std::optional<std::string>(member->get<std::string>());
}

// A text of the manifest's top level, or of the entry for `platform` when there is one.
Result<std::string> required_string(const JsonValue& object, const char* key,
                                    std::optional<std::string_view> platform) {
  const auto member = object.find(key);
  // A null counts as missing here, while an empty string passes.
  if (member == object.end() || !member->is_string()) {
    if (!platform) return failure(fill_message(kManifestTopTextMissing, "key", quoted(key)));
    return failure(fill_message(kManifestPlatformTextMissing,
                                {{"key", quoted(key)}, {"platform", *platform}}));
  }
  return member->get<std::string>();
}

}  // namespace

Result<std::string> normalize_publication_date(std::string_view text) {
  const auto invalid = [&] { return failure(fill_message(kNotDateTime, "date", text)); };
  std::size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!read_digits(text, at, 4, year) || !expect(text, at, "-") ||
      !read_digits(text, at, 2, month) || !expect(text, at, "-") ||
      !read_digits(text, at, 2, day) || !expect(text, at, "Tt ") ||
      !read_digits(text, at, 2, hour) || !expect(text, at, ":") ||
      !read_digits(text, at, 2, minute) || !expect(text, at, ":") ||
      !read_digits(text, at, 2, second)) {
    return invalid();
  }
  // The month is tested before days_in_month is called with it, which keeps the table index in
  // range. A second of 60 is refused.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return invalid();
  }
  std::string fraction;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') fraction += text[at++];
    // A point needs at least one digit after it. Then ".5" becomes "500", and ".1239" is cut, not
    // rounded, to "123".
    if (fraction.empty()) return invalid();
    // Milliseconds are the finest a date of the interface holds, and the form with exactly
    // three digits is the one every web engine is bound to read.
    fraction.resize(3, '0');
  }

  std::string offset = "Z";
  if (!expect(text, at, "Zz")) {
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return invalid();
    const char sign = text[at++];
    int offset_hours = 0, offset_minutes = 0;
    if (!read_digits(text, at, 2, offset_hours) || !expect(text, at, ":") ||
        !read_digits(text, at, 2, offset_minutes) || offset_hours > 23 || offset_minutes > 59) {
      return invalid();
    }
    // "-00:00" names no offset; it reads as UTC.
    if (offset_hours != 0 || offset_minutes != 0) {
      // "+08:00" is kept as it stands, while "+00:00" leaves the "Z" set above.
      offset = fmt::format("{}{:02}:{:02}", sign, offset_hours, offset_minutes);
    }
  }
  // Anything left over, even a single space, makes the date invalid.
  if (at != text.size()) return invalid();
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}{}", year, month, day, hour, minute,
                     second, fraction.empty() ? "" : "." + fraction, offset);
}

Result<UpdateManifest> read_update_manifest(std::string_view text) {
  auto parsed = parse_json_text(text);
  if (!parsed) return failure(fill_message(kManifestNotJson, "cause", parsed.error()));
  UpdateManifest manifest;
  // Stored first, since the reads below and the later package lookup work on this tree.
  manifest.raw = std::move(*parsed);
  if (!manifest.raw.is_object()) return failure(std::string(kManifestNotObject));
  manifest.version_text = QV_TRY(required_string(manifest.raw, "version", std::nullopt));
  auto version = parse_update_version(manifest.version_text);
  if (!version) return failure(fill_message(kManifestVersionInvalid, "cause", version.error()));
  manifest.version = std::move(*version);
  manifest.notes = QV_TRY(optional_string(manifest.raw, "notes"));
  const std::optional<std::string> pub_date = QV_TRY(optional_string(manifest.raw, "pub_date"));
  if (pub_date) {
    // A date that is present but malformed, an empty text included, fails the whole manifest.
    auto normalized = normalize_publication_date(*pub_date);
    if (!normalized) {
      return failure(fill_message(kManifestDateInvalid, "cause", normalized.error()));
    }
    manifest.pub_date = std::move(*normalized);
  }
  return manifest;
}

Result<UpdatePackage> select_update_package(const UpdateManifest& manifest,
                                            std::string_view platform_key) {
  // Points into the manifest's own tree, so the entry is not copied. `platform` stays empty for a
  // top-level package and so chooses the wording when a text is missing.
  const JsonValue* source = &manifest.raw;
  std::optional<std::string_view> platform;
  // Once "platforms" is present, even as null, the top level is no longer consulted: a key without
  // an entry fails rather than falling back.
  if (const auto platforms = manifest.raw.find("platforms"); platforms != manifest.raw.end()) {
    if (!platforms->is_object()) {
      return failure(fill_message(kManifestMemberNotObject, "key", quoted("platforms")));
    }
    const auto entry = platforms->find(std::string(platform_key));
    if (entry == platforms->end() || !entry->is_object()) {
      return failure(fill_message(kManifestNoPackage, "platform", platform_key));
    }
    source = &*entry;
    platform = platform_key;
  }
  const std::string url = QV_TRY(required_string(*source, "url", platform));
  auto parsed = http::parse_absolute_url(url);
  if (!parsed) {
    return failure(fill_message(kPackageAddressInvalid, {{"url", url}, {"cause", parsed.error()}}));
  }
  std::string signature = QV_TRY(required_string(*source, "signature", platform));
  return UpdatePackage{
      .target = std::string(platform_key),
      .url = std::move(parsed->normalized),
      .signature = std::move(signature),
  };
}

// Fixed when the program is compiled: an x86_64 build keeps that key even on a processor that
// emulates it. A system or processor not listed gives "unknown" for its half.
std::string current_platform_key() {
#if defined(__linux__)
  constexpr std::string_view os = "linux";
#elif defined(_WIN32)
  constexpr std::string_view os = "windows";
#elif defined(__APPLE__)
  constexpr std::string_view os = "darwin";
#else
  constexpr std::string_view os = "unknown";
#endif
#if defined(__x86_64__) || defined(_M_X64)
  constexpr std::string_view arch = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  constexpr std::string_view arch = "aarch64";
#else
  constexpr std::string_view arch = "unknown";
#endif
  return std::string(os) + "-" + std::string(arch);
}

}  // namespace qv::update
