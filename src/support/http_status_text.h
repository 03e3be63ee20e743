// How an HTTP status reads in messages: its number, a blank and its standard reason phrase
// ("404 Not Found"), or the number and "<unknown status code>" when it has none.
#pragma once

#include <string>

namespace qv::http {

std::string status_text(int status);

}  // namespace qv::http
