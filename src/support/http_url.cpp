#include "support/http_url.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "support/curl_library.h"
#include "support/http_messages.h"

namespace qv::http {
namespace {

// The deleters run only on what the opened library made.
struct UrlDeleter {
  void operator()(CURLU* url) const { (*curl_library())->url_cleanup(url); }
};

struct CurlTextDeleter {
  void operator()(char* text) const { (*curl_library())->free_text(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

Result<std::string> url_part(const CurlLibrary& curl, CURLU* url, CURLUPart part,
                             unsigned int flags = 0) {
  char* raw = nullptr;
  if (const CURLUcode code = curl.url_get(url, part, &raw, flags); code != CURLUE_OK) {
    return failure(curl.url_strerror(code));
  }
  const CurlText text(raw);
  return std::string(text.get());
}

}  // namespace

Result<ParsedUrl> parse_absolute_url(std::string_view text) {
  const CurlLibrary& curl = *QV_TRY(curl_library());
  const std::unique_ptr<CURLU, UrlDeleter> url(curl.url());
  if (!url) return failure(std::string(kUrlOutOfMemory));
  const std::string owned(text);
  // Without a default scheme curl refuses relative input, which is what we want here.
  if (const CURLUcode code = curl.url_set(url.get(), CURLUPART_URL, owned.c_str(), 0);
      code != CURLUE_OK) {
    return failure(curl.url_strerror(code));
  }
  // Host names compare without case; the normal form writes them in lower case.
  std::string host = QV_TRY(url_part(curl, url.get(), CURLUPART_HOST));
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (const CURLUcode code = curl.url_set(url.get(), CURLUPART_HOST, host.c_str(), 0);
      code != CURLUE_OK) {
    return failure(curl.url_strerror(code));
  }
  ParsedUrl parsed;
  parsed.scheme = QV_TRY(url_part(curl, url.get(), CURLUPART_SCHEME));
  parsed.normalized = QV_TRY(url_part(curl, url.get(), CURLUPART_URL, CURLU_NO_DEFAULT_PORT));
  const std::string port =
      QV_TRY(url_part(curl, url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT));
  parsed.origin = parsed.scheme + "://" + host + ":" + port;
  return parsed;
}

}  // namespace qv::http
