#pragma once

#include <stop_token>
#include <string>

#include "lib/command_table.h"
#include "lib/json.h"
#include "lib/result.h"

namespace reelwise::relay {

// Posts `body` to the service at `base_url` followed by `path`, one of the two paths the page may
// reach ("/api/desktop/feedback", "/api/desktop/event", compared character for character). The
// body goes out as compact JSON with the keys of every object sorted by their UTF-8 bytes. Answers
// {"status": CODE, "body": JSON} for any status, the body null when it is empty, not JSON or cut
// short; fails with "endpoint not allowed" before any connection for another path, and with the
// HTTP client's text when no answer came or the answer passed 1 MiB. Each call has its own client:
// nothing carries over.
Result<Json> api_post(const std::string& base_url, const std::string& path, const Json& body,
                      std::stop_token closing = {});

// Adds the `api_post` command (`path` text, `body` any JSON value), posting to the build's
// service URL. Requests under way end when `closing` is triggered.
void add_relay_commands(CommandTable& table, std::stop_token closing);

}  // namespace reelwise::relay
