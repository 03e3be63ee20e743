// The jobs feature's one-shot AI run: a system and a user prompt go to the relay under a
// "jobs." scope, and the JSON value taken out of the whole answer is the reply.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jobs/job_inputs.h"
#include "support/json_value.h"
#include "support/result.h"

namespace qv::jobs {

// The token limit of a jobs run: 4096 when none is given, else kept within 512..16000.
std::uint32_t jobs_max_tokens(std::optional<std::uint32_t> requested);

Result<JsonValue> jobs_run_json(const JobsAiJsonInput& input);

}  // namespace qv::jobs
