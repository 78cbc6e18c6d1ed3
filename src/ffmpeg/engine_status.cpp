#include "ffmpeg/engine_status.h"

#include <filesystem>

#include "ffmpeg/engine_folder.h"
#include "ffmpeg/platform_key.h"
#include "ffmpeg/run_check.h"
#include "platform/process.h"

namespace reelwise::ffmpeg {
namespace {

// Checked one after the other: the second only when the first passed.
bool programs_in_folder_run(const std::filesystem::path& folder) {
  for (const char* program : kEnginePrograms) {
    if (!passes_run_check(folder / program)) return false;
  }
  return true;
}

bool programs_on_computer_run() {
  for (const char* program : kEnginePrograms) {
    auto found = platform::search_program(program);
    if (!found || !passes_run_check(found.value())) return false;
  }
  return true;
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
