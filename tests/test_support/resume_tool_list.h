// The resume-editing tool list as the model must receive it, typed out byte for byte from the
// tools' tables: descriptions with their em dashes, backticks and quotes, members sorted at
// every depth.
#pragma once

#include <string>

namespace qv::test {

std::string expected_resume_tool_list();

}  // namespace qv::test
