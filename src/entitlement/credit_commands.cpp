/*
 * Builds the signed calls for the ledger, the quota, the models and redeeming. Each command goes
 * through reply_value, which moves the value out of the reply or passes the error on. Arguments
 * are tidied before the call, so page numbers are positive, page sizes are in range and text has
 * no outer white space.
 */
#include "entitlement/credit_commands.h"

#include <algorithm>

#include "entitlement/signed_platform_call.h"
#include "support/json_writer.h"
#include "support/unicode_trim.h"

namespace qv::entitlement {
namespace {

constexpr std::int64_t kDefaultPageSize = 20;
constexpr std::int64_t kLargestPageSize = 50;

PlatformResult<JsonValue> reply_value(const SignedCall& call) {
  auto reply = call_signed_platform_json(call);
  if (!reply) return std::unexpected(std::move(reply).error());
  return std::move(reply->value);
}

// Absent and blank values are treated alike: neither adds a pair, so no empty filter is sent. The
// trimmed view borrows from `value`, hence the copy into the pair.
void add_trimmed(QueryPairs& query, const char* name, const std::optional<std::string>& value) {
  if (!value) return;
  const std::string_view trimmed = support::trim_unicode_whitespace(*value);
  if (!trimmed.empty()) query.emplace_back(name, std::string(trimmed));
}

}  // namespace

QueryPairs ledger_query(const std::optional<std::int64_t>& page,
                        const std::optional<std::int64_t>& page_size,
                        const std::optional<std::string>& kind,
                        const std::optional<std::string>& scope) {
  QueryPairs query;
  // A missing page, 0 and -3 all give 1; there is no upper limit here.
  query.emplace_back("page", std::to_string(page && *page >= 2 ? *page : 1));
  // A missing size gives 20, while a given one is clamped: 0 becomes 1 and 200 becomes 50. The
  // explicit template argument is needed because the literal 1 is an int.
  query.emplace_back("page_size",
                     std::to_string(page_size ? std::clamp<std::int64_t>(*page_size, 1,
                                                                         kLargestPageSize)
                                              : kDefaultPageSize));
  add_trimmed(query, "kind", kind);
  add_trimmed(query, "scope", scope);
  return query;
}

PlatformResult<JsonValue> platform_ledger(const std::optional<std::int64_t>& page,
                                          const std::optional<std::int64_t>& page_size,
                                          const std::optional<std::string>& kind,
                                          const std::optional<std::string>& scope) {
  return reply_value({.method = "GET",
                      .path = "/v1/account/ledger",
                      .query = ledger_query(page, page_size, kind, scope)});
}

PlatformResult<JsonValue> platform_quota() {
  return reply_value({.method = "GET", .path = "/v1/quota"});
}

PlatformResult<JsonValue> platform_list_models() {
  return reply_value({.method = "GET", .path = "/v1/ai/models"});
}

PlatformResult<JsonValue> platform_redeem(const std::string& code) {
  // Only the ends are trimmed; a space inside the code is sent as typed.
  const JsonValue body{{"code", std::string(support::trim_unicode_whitespace(code))}};
  return reply_value({.method = "POST", .path = "/v1/redeem", .body = write_compact_json(body)});
}

}  // namespace qv::entitlement
