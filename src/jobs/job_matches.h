// Match and tailoring results, one `job_matches` row per resume and posting. The two writers
// store only while the posting's parsed reading is still the one the caller worked from: the
// guard and the write are one INSERT … SELECT … ON CONFLICT statement.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/app_handle.h"
#include "jobs/job_inputs.h"
#include "jobs/job_records.h"
#include "support/result.h"

namespace qv::jobs {

// Answers the row's id: new when inserted, the stored one when updated.
Result<std::string> jobs_save_match(const JobsSaveMatchInput& input, app::AppHandle& app);

Result<void> jobs_save_tailored(const JobsSaveTailoredInput& input, app::AppHandle& app);

Result<std::optional<JobMatch>> jobs_find_match(const JobsFindMatchInput& input,
                                                app::AppHandle& app);

// Newest first.
Result<std::vector<JobMatch>> jobs_list_matches(const JobsListMatchesInput& input,
                                                app::AppHandle& app);

}  // namespace qv::jobs
