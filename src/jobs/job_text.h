// A posting's text and its parsed reading. Replacing the text clears everything derived from it
// (the parsed reading, every match and tailoring row); both writes are refused when they rest on
// a stale read, so a slow AI run cannot store a reading beside a text it never saw.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "jobs/job_inputs.h"
#include "platform/app_handle.h"
#include "support/result.h"

namespace qv::jobs {

Result<void> jobs_save_raw_text(const JobsSaveRawTextInput& input, platform::AppHandle& app);

Result<void> jobs_save_parsed(const JobsSaveParsedInput& input, platform::AppHandle& app);

// Byte for byte, without trimming either side.
bool raw_text_differs(std::string_view stored, std::string_view expected);

// On the caller's connection and inside its transaction.
Status delete_job_matches_for_job(sqlite3* connection, std::string_view job_id);

}  // namespace qv::jobs
