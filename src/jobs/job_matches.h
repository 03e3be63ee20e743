// Match and tailoring results, one `job_matches` row per resume and posting. The two writers
// store only while the posting's parsed reading is still the one the caller worked from: the
// guard and the write are one INSERT … SELECT … ON CONFLICT statement.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jobs/job_inputs.h"
#include "jobs/job_records.h"
#include "platform/app_handle.h"
#include "support/result.h"

namespace qv::jobs {

// Answers the row's id: new when inserted, the stored one when updated.
Result<std::string> jobs_save_match(const JobsSaveMatchInput& input, platform::AppHandle& app);

Result<void> jobs_save_tailored(const JobsSaveTailoredInput& input, platform::AppHandle& app);

Result<std::optional<JobMatch>> jobs_find_match(const JobsFindMatchInput& input,
                                                platform::AppHandle& app);

// Newest first.
Result<std::vector<JobMatch>> jobs_list_matches(const JobsListMatchesInput& input,
                                                platform::AppHandle& app);

}  // namespace qv::jobs
