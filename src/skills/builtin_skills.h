// The six skills that come with the program, and the seeding that writes them into the
// workspace at every start unless the stored copy is at the current version. The stored version
// alone decides: a built-in the user disabled or edited stays as it is while its version text is
// exactly the current one.
#pragma once

#include <string_view>

#include "platform/app_handle.h"
#include "skills/skill_record.h"
#include "support/result.h"

namespace qv::skills {

inline constexpr std::string_view kBuiltinSkillVersion = "1.1.0";

Result<Skill> builtin_resume_assistant_skill();
Result<Skill> builtin_cover_letter_skill();
Result<Skill> builtin_translate_skill();
Result<Skill> builtin_grammar_check_skill();
Result<Skill> builtin_jd_analysis_skill();
Result<Skill> builtin_generate_resume_skill();

// Writes each built-in, in order, whose stored version is not exactly the current one (a
// missing row included). The first failure ends the seeding with its message.
Status seed_builtin_skills(platform::AppHandle& app);

}  // namespace qv::skills
