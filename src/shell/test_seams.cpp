/*
 * Lets the environment script the dialogs and print start-up marks in test builds. The variables
 * are read anew at each call, and the only state kept is whether the first reply was reported.
 */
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
      // Blank lines are skipped. A file that is empty or cannot be opened gives an empty list,
      // which is not the same answer as nullopt.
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
    // Output to a pipe is buffered in blocks, so without the flush a waiting reader would see the
    // line late.
    std::fflush(stdout);
  }
}

// The script looks for the converter before it starts watching, since an observer reports only
// later changes.
std::string painted_report_script() {
  if constexpr (config::kTestBuild) {
    if (!std::getenv(kReportVariable)) return {};
    // The second animation frame after the converter is in the page comes once its first frame
    // has been drawn.
    return R"((() => {
  const report = () =>
    requestAnimationFrame(() => requestAnimationFrame(() => window.__bridge.invoke("test.painted")));
  if (document.querySelector(".converter")) return report();
  const watch = new MutationObserver(() => {
    if (!document.querySelector(".converter")) return;
    watch.disconnect();
    report();
  });
  watch.observe(document, { childList: true, subtree: true });
})();)";
  }
  return {};
}

void note_painted() {
  if constexpr (config::kTestBuild) {
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
  }
}

}  // namespace reelwise::shell
