#include "ffmpeg/output_paths.h"

#include <optional>
#include <utility>

#include "lib/utf8.h"
#include "platform/files.h"
#include "platform/path_rules.h"

namespace reelwise::ffmpeg {

std::string Outputs::unique_path(const std::string& dir, const std::string& base,
                                 const std::string& ext) {
  std::string candidate = platform::join_path(dir, base + "." + ext);
  for (unsigned long long n = 1; platform::has_file_info(candidate); ++n) {
    candidate = platform::join_path(dir, base + " (" + std::to_string(n) + ")." + ext);
  }
  std::lock_guard guard(lock_);
  handed_out_.emplace(platform::path_key(candidate), candidate);
  // The path comes back as text; on Linux a name may hold bytes that are not UTF-8.
  return to_valid_utf8(candidate);
}

void Outputs::discard(const std::string& path) {
  std::optional<std::string> handed_out;
  {
    std::lock_guard guard(lock_);
    if (auto found = handed_out_.find(platform::path_key(path)); found != handed_out_.end()) {
      handed_out = std::move(found->second);
      handed_out_.erase(found);
    }
  }
  if (handed_out) platform::remove_file(*handed_out);
}

void add_output_commands(CommandTable& table, Outputs& outputs) {
  table.add({"unique_path",
             {{"dir", ArgType::kText}, {"base", ArgType::kText}, {"ext", ArgType::kText}},
             RunsOn::kImmediate,
             [&outputs](const Json& args) -> Result<Json> {
               return Json(outputs.unique_path(args.at("dir").get<std::string>(),
                                               args.at("base").get<std::string>(),
                                               args.at("ext").get<std::string>()));
             }});
  table.add({"discard_output",
             {{"path", ArgType::kText}},
             RunsOn::kImmediate,
             [&outputs](const Json& args) -> Result<Json> {
               outputs.discard(args.at("path").get<std::string>());
               return Json(nullptr);
             }});
}

}  // namespace reelwise::ffmpeg
