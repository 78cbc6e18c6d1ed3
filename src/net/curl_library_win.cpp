/*
 * Fills the function table with addresses fixed at link time, so this variant always answers a
 * value and never an error.
 */
#include "net/curl_library.h"

namespace reelwise::net {

// On Windows libcurl is linked into the program.
const Result<CurlLibrary>& curl_library() {
  // A field added to CurlLibrary but not named here would be null, with no error to tell.
  static const Result<CurlLibrary> linked = CurlLibrary{
      .global_init = &curl_global_init,
      .easy_init = &curl_easy_init,
      .easy_cleanup = &curl_easy_cleanup,
      .easy_reset = &curl_easy_reset,
      .easy_setopt = &curl_easy_setopt,
      .easy_getinfo = &curl_easy_getinfo,
      .easy_perform = &curl_easy_perform,
      .easy_strerror = &curl_easy_strerror,
      .slist_append = &curl_slist_append,
      .slist_free_all = &curl_slist_free_all,
  };
  return linked;
}

}  // namespace reelwise::net
