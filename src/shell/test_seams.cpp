#include "shell/test_seams.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace reelwise::shell {
namespace {

constexpr const char* kPicksVariable = "REELWISE_TEST_PICKS";
constexpr const char* kReportVariable = "REELWISE_REPORT_FIRST_REPLY";

}  // namespace

std::optional<std::vector<std::string>> scripted_picks() {
  const char* file = std::getenv(kPicksVariable);
  if (!file) return std::nullopt;
  std::vector<std::string> paths;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) paths.push_back(line);
  }
  return paths;
}

bool answers_message_boxes() { return std::getenv(kPicksVariable) != nullptr; }

void note_reply_sent() {
  static bool reported = false;
  if (reported || !std::getenv(kReportVariable)) return;
  reported = true;
  std::fputs("first reply\n", stdout);
  std::fflush(stdout);
}

}  // namespace reelwise::shell
