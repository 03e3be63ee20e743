#include "support/unicode_lowercase.h"

#include <unicode/ucasemap.h>

#include <limits>
#include <memory>

#include "support/system_messages.h"

namespace qv::support {
namespace {

struct CaseMapCloser {
  void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

}  // namespace

Result<std::string> lowercase_unicode(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 3)) {
    return failure(std::string(kTextTooLongToLowercase));
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCaseMap, CaseMapCloser> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status));
  if (U_FAILURE(status))
    return failure(fill_message(kLowercaseFailed, "cause", u_errorName(status)));
  // Lower-casing changes the UTF-8 length by at most half (U+0130, two bytes, becomes three),
  // so the first buffer fits; the second try is for a mapping that ever grows more.
  std::string lowered(text.size() * 2, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    const int32_t length =
        ucasemap_utf8ToLower(map.get(), lowered.data(), static_cast<int32_t>(lowered.size()),
                             text.data(), static_cast<int32_t>(text.size()), &status);
    lowered.resize(static_cast<std::size_t>(length));
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
  }
  if (U_FAILURE(status))
    return failure(fill_message(kLowercaseFailed, "cause", u_errorName(status)));
  return lowered;
}

}  // namespace qv::support
