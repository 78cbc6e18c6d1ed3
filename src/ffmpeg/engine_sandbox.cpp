#include "ffmpeg/engine_sandbox.h"

#include "ffmpeg/engine_folder.h"
#include "platform/path_text.h"
#include "platform/running_copy.h"
#include "platform/sandbox.h"

namespace reelwise::ffmpeg {
namespace {

namespace fs = std::filesystem;

// The folder a run writes its output into: the parent of ffmpeg's last argument. The root never
// becomes writable, and a relative argument ("-", "-version") names no folder.
std::vector<fs::path> output_folder(const std::string& program,
                                    const std::vector<std::string>& args) {
  if (program != "ffmpeg" || args.empty()) return {};
  const fs::path output = platform::path_of(args.back());
  if (!output.is_absolute()) return {};
  // The folder the links lead to: a bind at a link's own path would leave the real folder, which
  // the output is written through the link into, read-only.
  std::error_code failed;
  fs::path folder = fs::weakly_canonical(output.lexically_normal().parent_path(), failed);
  if (failed || folder == folder.root_path()) return {};
  return {folder};
}

// What no engine run may change, wherever its output goes: the engine itself, an engine being
// installed, and this program.
std::vector<fs::path> kept_read_only() {
  std::vector<fs::path> folders;
  if (auto engine = engine_dir()) {
    folders.push_back(engine.value());
    folders.push_back(staging_dir_for(engine.value()));
  }
  if (auto program = platform::running_program()) folders.push_back(program.value().parent_path());
  return folders;
}

}  // namespace

Result<platform::Spawned> start_engine(EngineSandbox sandbox, const fs::path& path,
                                       const std::string& program,
                                       const std::vector<std::string>& args) {
  if (sandbox == EngineSandbox::kOff) return platform::spawn(path, args);
  return platform::spawn_confined(
      path, args, {.writable = output_folder(program, args), .read_only = kept_read_only()});
}

}  // namespace reelwise::ffmpeg
