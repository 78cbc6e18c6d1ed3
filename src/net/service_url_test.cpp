#include "net/service_url.h"

#include <cstdlib>

#include "lib/config.h"

namespace reelwise::net {

// Test builds only: lets a test point the host at the stand-in service on 127.0.0.1.
std::string service_url() {
  if (const char* url = std::getenv("REELWISE_SERVICE_URL"); url && *url) return url;
  return config::kServiceUrl;
}

}  // namespace reelwise::net
