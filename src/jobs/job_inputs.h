// The input records of the job-posting commands, read from a call's arguments as a JSON object
// by member name or a JSON array in declared order. JSON-value members keep what was sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/json_value.h"
#include "support/records/record_reader.h"

namespace qv::jobs {

// The items stay unread JSON, so their content has to be checked by the command that uses them.
struct JobsSavePostingsInput {
  std::vector<JsonValue> items;
};

// The reader can find this overload through the struct named in std::type_identity, so it belongs
// in the same namespace as the struct. The quoted names are the JSON ones, and the order of the
// members is the order of an array call: a new member put anywhere but last shifts the values of
// such calls.
constexpr auto describe_record(std::type_identity<JobsSavePostingsInput>) {
  using R = JobsSavePostingsInput;
  return record_description<R>("JobsSavePostingsInput", member("items", &R::items));
}

// Every filter may be left out, and an unset one is distinct from an empty string. In an array
// call the second value is the limit, which is unsigned and so cannot hold a negative number.
struct JobsLibraryInput {
  std::optional<std::string> keyword;
  std::optional<std::uint32_t> limit;
  std::optional<std::string> city;
  std::optional<std::string> source;
  std::optional<std::string> body;
};

constexpr auto describe_record(std::type_identity<JobsLibraryInput>) {
  using R = JobsLibraryInput;
  return record_description<R>("JobsLibraryInput", member("keyword", &R::keyword),
                               member("limit", &R::limit), member("city", &R::city),
                               member("source", &R::source), member("body", &R::body));
}

struct JobsDeleteJobsInput {
  std::vector<std::string> ids;
};

constexpr auto describe_record(std::type_identity<JobsDeleteJobsInput>) {
  using R = JobsDeleteJobsInput;
  return record_description<R>("JobsDeleteJobsInput", member("ids", &R::ids));
}

struct JobsSaveRawTextInput {
  std::string job_id;
  std::string raw_text;
  // Optional, so a call that sent no expected text can be told from one that expects an empty
  // text.
  std::optional<std::string> expected_raw_text;
};

constexpr auto describe_record(std::type_identity<JobsSaveRawTextInput>) {
  using R = JobsSaveRawTextInput;
  return record_description<R>("JobsSaveRawTextInput", member("jobId", &R::job_id),
                               member("rawText", &R::raw_text),
                               member("expectedRawText", &R::expected_raw_text));
}

struct JobsSaveParsedInput {
  std::string job_id;
  JsonValue parsed;
  std::string raw_text;
};

// The raw text is third here but second in JobsSaveRawTextInput, which matters to callers that
// send arrays.
constexpr auto describe_record(std::type_identity<JobsSaveParsedInput>) {
  using R = JobsSaveParsedInput;
  return record_description<R>("JobsSaveParsedInput", member("jobId", &R::job_id),
                               member("parsed", &R::parsed), member("rawText", &R::raw_text));
}

// Both ids are plain strings, so an array call that swaps them still fits the types; the resume
// comes first in every input here that has both.
struct JobsSaveMatchInput {
  std::string resume_id;
  std::string job_id;
  JsonValue result;
  // The type sets no range: -5 and 101 both fit, so any limit has to be applied by the command.
  std::int64_t score = 0;
  JsonValue expected_parsed;
};

constexpr auto describe_record(std::type_identity<JobsSaveMatchInput>) {
  using R = JobsSaveMatchInput;
  return record_description<R>("JobsSaveMatchInput", member("resumeId", &R::resume_id),
                               member("jobId", &R::job_id), member("result", &R::result),
                               member("score", &R::score),
                               member("expectedParsed", &R::expected_parsed));
}

// Holds no score, so expectedParsed is the fourth value of an array call here and the fifth in
// JobsSaveMatchInput.
struct JobsSaveTailoredInput {
  std::string resume_id;
  std::string job_id;
  JsonValue tailored;
  JsonValue expected_parsed;
};

constexpr auto describe_record(std::type_identity<JobsSaveTailoredInput>) {
  using R = JobsSaveTailoredInput;
  return record_description<R>("JobsSaveTailoredInput", member("resumeId", &R::resume_id),
                               member("jobId", &R::job_id), member("tailored", &R::tailored),
                               member("expectedParsed", &R::expected_parsed));
}

struct JobsFindMatchInput {
  std::string resume_id;
  std::string job_id;
};

// Keeps the id order of the two save inputs, so the same leading pair names the same resume and
// job.
constexpr auto describe_record(std::type_identity<JobsFindMatchInput>) {
  using R = JobsFindMatchInput;
  return record_description<R>("JobsFindMatchInput", member("resumeId", &R::resume_id),
                               member("jobId", &R::job_id));
}

struct JobsListMatchesInput {
  std::string resume_id;
};

constexpr auto describe_record(std::type_identity<JobsListMatchesInput>) {
  using R = JobsListMatchesInput;
  return record_description<R>("JobsListMatchesInput", member("resumeId", &R::resume_id));
}

// The two fetch inputs share their one member and differ only in the name their refusals use.
struct JobsNcssFetchInput {
  std::string url;
};

constexpr auto describe_record(std::type_identity<JobsNcssFetchInput>) {
  using R = JobsNcssFetchInput;
  return record_description<R>("JobsNcssFetchInput", member("url", &R::url));
}

struct JobsWebFetchInput {
  std::string url;
};

constexpr auto describe_record(std::type_identity<JobsWebFetchInput>) {
  using R = JobsWebFetchInput;
  return record_description<R>("JobsWebFetchInput", member("url", &R::url));
}

struct JobsWebSearchInput {
  std::string query;
  std::optional<std::uint32_t> count;
  std::optional<std::string> ori_question;
};

// oriQuestion is the one member here described with defaulted_member. Being optional is not what
// decides that, since count is optional too and uses member.
constexpr auto describe_record(std::type_identity<JobsWebSearchInput>) {
  using R = JobsWebSearchInput;
  return record_description<R>("JobsWebSearchInput", member("query", &R::query),
                               member("count", &R::count),
                               defaulted_member("oriQuestion", &R::ori_question));
}

struct JobsAiJsonInput {
  std::string system;
  std::string prompt;
  // Unset means the caller named no limit, which is distinct from a sent 0.
  std::optional<std::uint32_t> max_tokens;
  std::optional<std::string> scope;
};

constexpr auto describe_record(std::type_identity<JobsAiJsonInput>) {
  using R = JobsAiJsonInput;
  return record_description<R>("JobsAiJsonInput", member("system", &R::system),
                               member("prompt", &R::prompt), member("maxTokens", &R::max_tokens),
                               member("scope", &R::scope));
}

}  // namespace qv::jobs
