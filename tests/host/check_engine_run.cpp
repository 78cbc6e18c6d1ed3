// Runs the host's check of engine runs on argument lists from outside the host, so the front end's
// tests can pass every list its builder makes through the real check. Reads one JSON object per
// line on standard input:
//   {"program": "ffmpeg", "args": [...], "readable": [paths], "writable": [paths]}
// and answers each with one line: {"ok": true} or {"ok": false, "error": TEXT}.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "ffmpeg/argument_check.h"
#include "lib/json.h"

int main() {
  using namespace reelwise;
  for (std::string line; std::getline(std::cin, line);) {
    const Json request = Json::parse(line);
    const auto readable = request.at("readable").get<std::vector<std::string>>();
    const auto writable = request.at("writable").get<std::vector<std::string>>();
    auto among = [](const std::vector<std::string>& paths) {
      return [&paths](const std::string& path) {
        return std::ranges::find(paths, path) != paths.end();
      };
    };
    const Status verdict =
        ffmpeg::check_engine_run(request.at("program").get<std::string>(),
                                 request.at("args").get<std::vector<std::string>>(),
                                 {.readable = among(readable), .writable = among(writable)});
    Json answer{{"ok", verdict.ok()}};
    if (!verdict) answer["error"] = verdict.error();
    std::cout << answer.dump() << std::endl;
  }
  return 0;
}
