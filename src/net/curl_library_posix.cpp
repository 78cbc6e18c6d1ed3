#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "net/curl_library.h"

namespace reelwise::net {
namespace {

// The name libcurl 7.16 and later is installed under; the program is built against it.
constexpr const char* kLibrary = "libcurl.so.4";

Result<CurlLibrary> load() {
  // Loaded for the life of the program: connections and the library's state outlive any one
  // request, and nothing is gained by unloading it as the program ends.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return Error{std::string("the HTTP library could not be loaded: ") + dlerror()};
  CurlLibrary curl{};
  const char* missing = nullptr;
  const auto take = [&](const char* name, auto& function) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    if (!function && !missing) missing = name;
  };
  take("curl_global_init", curl.global_init);
  take("curl_easy_init", curl.easy_init);
  take("curl_easy_cleanup", curl.easy_cleanup);
  take("curl_easy_reset", curl.easy_reset);
  take("curl_easy_setopt", curl.easy_setopt);
  take("curl_easy_getinfo", curl.easy_getinfo);
  take("curl_easy_perform", curl.easy_perform);
  take("curl_easy_strerror", curl.easy_strerror);
  take("curl_slist_append", curl.slist_append);
  take("curl_slist_free_all", curl.slist_free_all);
  if (missing) {
    return Error{std::string("the HTTP library ") + kLibrary + " has no " + missing};
  }
  return curl;
}

}  // namespace

const Result<CurlLibrary>& curl_library() {
  static const Result<CurlLibrary> loaded = load();
  return loaded;
}

}  // namespace reelwise::net
