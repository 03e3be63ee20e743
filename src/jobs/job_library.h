// The postings library commands over the `jobs` table: save (add postings or refresh their list
// metadata), a filtered page, one posting, and deletion (match rows go by the cascade). Each
// opens its own workspace connection and drops it when it returns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "jobs/job_inputs.h"
#include "jobs/job_records.h"
#include "platform/app_handle.h"
#include "support/result.h"

namespace qv::jobs {

// Writes every item with an id in one transaction, all with one clock reading, and answers how
// many were written; a failure of any item leaves the library as it was.
Result<std::uint32_t> jobs_save_postings(const JobsSavePostingsInput& input,
                                         platform::AppHandle& app);

Result<JobsLibraryPage> jobs_list_library(const JobsLibraryInput& input, platform::AppHandle& app);

Result<std::optional<JobPosting>> jobs_get_job(const std::string& job_id, platform::AppHandle& app);

Result<bool> jobs_delete_job(const std::string& job_id, platform::AppHandle& app);

// All ids in one transaction; answers how many postings were deleted.
Result<std::uint32_t> jobs_delete_jobs(const JobsDeleteJobsInput& input, platform::AppHandle& app);

}  // namespace qv::jobs
