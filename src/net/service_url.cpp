#include "net/service_url.h"

#include <cstdlib>
#include <string_view>

#include "lib/config.h"

namespace reelwise::net {

static_assert(config::kTestBuild || std::string_view(config::kServiceUrl).starts_with("https://"),
              "a release build talks to the service over https only");

std::string service_url() {
  if constexpr (config::kTestBuild) {
    // Lets a test point the host at the stand-in service on 127.0.0.1.
    if (const char* url = std::getenv("REELWISE_SERVICE_URL"); url && *url) return url;
  }
  return config::kServiceUrl;
}

}  // namespace reelwise::net
