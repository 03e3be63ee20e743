// The language a print document is written in, as its html element names it: the interface's
// print documents carry the resume's language there.
#pragma once

#include <string>
#include <string_view>

namespace qv::pdf {

// The lang attribute of the first html element, "" when there is none.
std::string html_document_language(std::string_view html);

// Whether the language tag's primary subtag is Chinese, Japanese or Korean (any case).
bool is_cjk_language(std::string_view language);

}  // namespace qv::pdf
