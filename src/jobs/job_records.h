// The postings library's records: a `jobs` row as JobPosting, a `job_matches` row as JobMatch,
// a page of the library, and the one canonical JSON text in which every structured column is
// stored and compared (compact, object keys sorted at every depth), so that equal values always
// give equal bytes and the stale-write guards can compare texts.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_value.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::jobs {

struct JobPosting {
  std::string id;
  std::string title;
  std::string url;
  std::string company;
  std::string city;
  std::string salary;
  std::string source;
  std::string source_label;
  bool official = false;
  JsonValue posting;
  JsonValue parsed;  // null when not parsed
  std::string raw_text;
};

struct JobMatch {
  std::string id;
  std::string job_id;
  std::string resume_id;
  std::int64_t score = 0;
  JsonValue result;
  JsonValue tailored;  // null when not tailored
  std::uint64_t updated_at_epoch_ms = 0;
};

struct JobsLibraryPage {
  std::vector<JobPosting> items;
  std::uint32_t total = 0;
};

// The column lists every posting and match query selects, in the order the row readers read.
inline constexpr std::string_view kPostingColumns =
    "id, title, url, company, city, salary, source, source_label, official, posting_json, "
    "parsed_json, raw_text";
inline constexpr std::string_view kMatchColumns =
    "id, job_id, resume_id, score, result_json, tailored_json, updated_at_epoch_ms";

// A value of the wrong storage class (NULL in a text column, text in `official`) fails the read
// with the store's description; damaged JSON text falls back instead.
Result<JobPosting> read_job_posting_row(sqlite3_stmt* row);
Result<JobMatch> read_job_match_row(sqlite3_stmt* row);

JobPosting build_job_posting(std::string id, std::string title, std::string url,
                             std::string company, std::string city, std::string salary,
                             std::string source, std::string source_label, std::int64_t official,
                             std::string_view posting_json,
                             const std::optional<std::string>& parsed_json, std::string raw_text);

// Nothing when the text is blank (Unicode White_Space only) or is not one JSON value.
std::optional<JsonValue> parse_stored_json(std::string_view stored);

std::string canonical_json_text(const JsonValue& value);

// A member's string trimmed of Unicode White_Space; empty when the value is no object or the
// member is missing or no string.
std::string trimmed_string_member(const JsonValue& value, const char* name);

void write_json(JsonWriter& out, const JobPosting& posting);
void write_json(JsonWriter& out, const JobMatch& match);
void write_json(JsonWriter& out, const JobsLibraryPage& page);

}  // namespace qv::jobs
