/*
 * Answers the command `sample_path`: its handler asks `Samples` for a path, which makes the folder
 * on demand and leaves the unique file name to the shared `Outputs`.
 */
#include "ffmpeg/samples.h"

#include "platform/path_text.h"

namespace reelwise::ffmpeg {

Result<std::string> Samples::path(const std::string& ext) {
  std::string dir;
  {
    std::lock_guard guard(lock_);
    if (!folder_) {
      auto made = platform::PrivateFolder::create("reelwise-samples-");
      // `folder_` stays empty after a failed creation, so the next call tries again.
      if (!made) return Error{"sample_path: " + made.error()};
      folder_.emplace(std::move(made.value()));
    }
    dir = platform::path_text(folder_->path());
  }
  return outputs_.unique_path(dir, "sample", ext);
}

void add_sample_commands(CommandTable& table, Samples& samples) {
  table.add({.name = "sample_path",
             .args = {{"ext", ArgType::kText}},
             .runs = RunsOn::kImmediate,
             .handler = [&samples](const Json& args, const Reply& reply) {
               auto path = samples.path(args.at("ext").get<std::string>());
               if (!path) return reply(Error{path.error()});
               reply(Json(path.value()));
             }});
}

}  // namespace reelwise::ffmpeg
