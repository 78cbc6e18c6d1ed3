#pragma once

#include <string>

namespace reelwise::net {

// The service's base URL: scheme and host, no trailing slash. A release build always answers
// the https address it was built with; a test build answers $REELWISE_SERVICE_URL when set.
std::string service_url();

}  // namespace reelwise::net
