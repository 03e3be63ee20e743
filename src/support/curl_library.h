// libcurl, opened at its first use instead of with the program. With the TLS, LDAP and SSH
// libraries it brings, loading it at exec is a good part of the time before the program's main
// function runs, and nothing needs it before the first window is up. The functions are the
// library's own, looked up by name. Thread-safe: the library is opened and initialised once and
// stays loaded for the life of the process.
#pragma once

#include <curl/curl.h>

#include "support/result.h"

namespace qv::http {

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_strerror) url_strerror;
  decltype(&curl_free) free_text;
};

// The opened library, or why it could not be opened (the same text at every call).
Result<const CurlLibrary*> curl_library();

}  // namespace qv::http
