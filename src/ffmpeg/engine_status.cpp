#include "ffmpeg/engine_status.h"

#include <filesystem>
#include <future>
#include <vector>

#include "ffmpeg/engine_folder.h"
#include "ffmpeg/platform_key.h"
#include "ffmpeg/run_check.h"
#include "platform/process.h"

namespace reelwise::ffmpeg {
namespace {

// Both programs are checked at once: a check is mostly the program starting up, so the answer
// comes in about the time of one, and it is the same as checking one after the other. The
// window waits for it before it shows anything but a spinner.
bool all_pass_run_check(const std::vector<std::filesystem::path>& programs) {
  std::vector<std::future<bool>> checks;
  for (const auto& program : programs) {
    checks.push_back(std::async(std::launch::async, passes_run_check, program));
  }
  bool passed = true;
  for (auto& check : checks) passed = check.get() && passed;
  return passed;
}

bool programs_in_folder_run(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> programs;
  for (const char* program : kEnginePrograms)
    programs.push_back(folder / engine_file_name(program));
  return all_pass_run_check(programs);
}

bool programs_on_computer_run() {
  std::vector<std::filesystem::path> programs;
  for (const char* program : kEnginePrograms) {
    auto found = platform::search_program(engine_file_name(program));
    if (!found) return false;
    programs.push_back(found.value());
  }
  return all_pass_run_check(programs);
}

Json status(const char* source, Json version) {
  return Json{{"source", source}, {"version", std::move(version)}};
}

}  // namespace

Result<Json> engine_status() {
  auto engine = engine_dir();
  if (!engine) return Error{engine.error()};
  if (programs_in_folder_run(engine.value())) {
    auto version = read_version_file(engine.value());
    return status("app", version ? Json(*version) : Json(nullptr));
  }
  if (programs_on_computer_run()) return status("system", nullptr);
  return status("missing", nullptr);
}

}  // namespace reelwise::ffmpeg
