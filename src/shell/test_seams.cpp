#include "shell/test_seams.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "lib/config.h"

namespace reelwise::shell {
namespace {

constexpr const char* kPicksVariable = "REELWISE_TEST_PICKS";
constexpr const char* kReportVariable = "REELWISE_REPORT_FIRST_REPLY";

}  // namespace

std::optional<std::vector<std::string>> scripted_picks() {
  if constexpr (config::kTestBuild) {
    const char* file = std::getenv(kPicksVariable);
    if (!file) return std::nullopt;
    std::vector<std::string> paths;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) paths.push_back(line);
    }
    return paths;
  }
  return std::nullopt;
}

bool answers_message_boxes() {
  if constexpr (config::kTestBuild) return std::getenv(kPicksVariable) != nullptr;
  return false;
}

void note_reply_sent() {
  if constexpr (config::kTestBuild) {
    static bool reported = false;
    if (reported || !std::getenv(kReportVariable)) return;
    reported = true;
    std::fputs("first reply\n", stdout);
    std::fflush(stdout);
  }
}

}  // namespace reelwise::shell
