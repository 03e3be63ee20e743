/*
 * Opens the shared library with dlopen, fills a table of function pointers and runs libcurl's
 * global set-up, all inside one std::call_once. The outcome, table or failure, stays in a
 * function-local static, so later calls get the same pointer or the same error and a failed
 * opening is not tried again. Nothing here calls dlclose, so the pointers hold until the process
 * ends.
 */
#include "support/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "support/http_messages.h"

namespace qv::http {
namespace {

// The soname of the runtime package that the development package links against; the system's
// library cache finds it whoever calls.
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename Function>
bool look_up(void* library, const char* name, Function& function, std::string& missing) {
  // The pointer takes its type from the field passed in, and nothing checks that the name belongs
  // to that field: each pair has to be matched by hand.
  function = reinterpret_cast<Function>(dlsym(library, name));
  // Keeps the first absent name, so the failure names one function even when several are absent.
  if (function == nullptr && missing.empty()) missing = name;
  return function != nullptr;
}

Result<CurlLibrary> open_curl_library() {
  // RTLD_NOW makes an unresolvable symbol fail here instead of at some later call; RTLD_LOCAL
  // keeps the library's symbols from serving libraries loaded afterwards.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return failure(
        fill_message(kHttpLibraryUnloadable, {{"library", kLibraryName}, {"cause", dlerror()}}));
  }
  CurlLibrary curl{};
  decltype(&curl_global_init) global_init = nullptr;
  std::string missing;
  look_up(library, "curl_global_init", global_init, missing);
  look_up(library, "curl_easy_init", curl.easy_init, missing);
  look_up(library, "curl_easy_cleanup", curl.easy_cleanup, missing);
  look_up(library, "curl_easy_setopt", curl.easy_setopt, missing);
  look_up(library, "curl_easy_getinfo", curl.easy_getinfo, missing);
  look_up(library, "curl_easy_perform", curl.easy_perform, missing);
  look_up(library, "curl_easy_strerror", curl.easy_strerror, missing);
  look_up(library, "curl_slist_append", curl.slist_append, missing);
  look_up(library, "curl_slist_free_all", curl.slist_free_all, missing);
  look_up(library, "curl_multi_init", curl.multi_init, missing);
  look_up(library, "curl_multi_cleanup", curl.multi_cleanup, missing);
  look_up(library, "curl_multi_add_handle", curl.multi_add_handle, missing);
  look_up(library, "curl_multi_remove_handle", curl.multi_remove_handle, missing);
  look_up(library, "curl_multi_perform", curl.multi_perform, missing);
  look_up(library, "curl_multi_info_read", curl.multi_info_read, missing);
  look_up(library, "curl_multi_poll", curl.multi_poll, missing);
  look_up(library, "curl_url", curl.url, missing);
  look_up(library, "curl_url_cleanup", curl.url_cleanup, missing);
  look_up(library, "curl_url_set", curl.url_set, missing);
  look_up(library, "curl_url_get", curl.url_get, missing);
  look_up(library, "curl_url_strerror", curl.url_strerror, missing);
  look_up(library, "curl_free", curl.free_text, missing);
  // Past this test no pointer is null, which the set-up call and easy_strerror below rely on.
  if (!missing.empty()) {
    return failure(
        fill_message(kHttpLibraryIncomplete, {{"library", kLibraryName}, {"function", missing}}));
  }
  // Once, before any handle exists: the global set-up is not safe beside other calls.
  if (const CURLcode code = global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    return failure(fill_message(kHttpLibraryUninitialised, "cause", curl.easy_strerror(code)));
  }
  return curl;
}

}  // namespace

Result<const CurlLibrary*> curl_library() {
  static std::once_flag once;
  static Result<CurlLibrary> opened = failure(std::string(kHttpLibraryNotLoaded));
  std::call_once(once, [] { opened = open_curl_library(); });
  if (!opened) return failure(opened.error());
  return &*opened;
}

}  // namespace qv::http
