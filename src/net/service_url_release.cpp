/*
 * Answers the service address fixed at build time, reading no environment variable; a non-https
 * address stops the build.
 */
#include <string_view>

#include "lib/config.h"
#include "net/service_url.h"

namespace reelwise::net {

static_assert(std::string_view(config::kServiceUrl).starts_with("https://"),
              "a release build talks to the service over https only");

std::string service_url() { return config::kServiceUrl; }

}  // namespace reelwise::net
