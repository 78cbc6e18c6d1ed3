#pragma once

#include <curl/curl.h>

#include "lib/result.h"

namespace reelwise::net {

// The libcurl functions the HTTP client calls.
struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

// libcurl's functions, loaded on the first call; later calls answer the same. On Linux the
// library is loaded only then: linked into the program, it and the dozen libraries it brings
// beyond the window's (TLS, SSH, LDAP, RTMP, SASL, ...) were loaded before main on every start,
// ~8 ms before the window could begin, though the first request comes only once the window is
// up. The error says why the library could not be loaded.
const Result<CurlLibrary>& curl_library();

}  // namespace reelwise::net
