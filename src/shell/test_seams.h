#pragma once

#include <optional>
#include <string>
#include <vector>

// Seams for tests and benchmarks. They act in test builds only: a release build leaves out the
// code that reads their variables, and each answers as if its variable were unset.
namespace reelwise::shell {

// The paths an open dialog answers with when REELWISE_TEST_PICKS names a file: its lines, read
// when the dialog would show (an empty file means cancelled). Nothing when the variable is unset.
std::optional<std::vector<std::string>> scripted_picks();

// True while REELWISE_TEST_PICKS is set: message and confirm boxes answer OK without showing.
bool answers_message_boxes();

// For the start-up benchmark: when REELWISE_REPORT_FIRST_REPLY is set, writes the line
// "first reply" to standard output as the page's first call is answered.
void note_reply_sent();

// For the start-up benchmark as well: while REELWISE_REPORT_FIRST_REPLY is set, a script for the
// page that calls `test.painted` once the converter's first frame is on screen; empty otherwise.
std::string painted_report_script();

// Answers `test.painted`: writes the line "painted" to standard output.
void note_painted();

}  // namespace reelwise::shell
