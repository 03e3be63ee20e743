// The text of a fetched page that a reader sees: for HTML, what is left once scripts, style
// sheets, templates, comments and tags are taken away; any other body as it is. Whether a page
// was decoded right is judged on this, since stray bytes in a script's comment are never shown.
#pragma once

#include <string>
#include <string_view>

namespace qv::jobs {

std::string page_shown_text(std::string_view body, std::string_view content_type);

}  // namespace qv::jobs
