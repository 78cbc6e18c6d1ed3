#include "ffmpeg/output_paths.h"

#include <utility>

#include "lib/utf8.h"
#include "platform/file_times.h"
#include "platform/path_rules.h"

namespace reelwise::ffmpeg {
namespace {

bool names_only_a_file(const std::string& part) {
  return part.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// Whether the arguments name a file directly inside a folder given by its full path; why not when
// they do not.
Status check_names(const std::string& dir, const std::string& base, const std::string& ext) {
  if (!dir.starts_with('/')) return Error{"the output folder must be a full path"};
  if (!names_only_a_file(base) || !names_only_a_file(ext) || dir.find('\0') != std::string::npos) {
    return Error{"the output file name cannot contain \"/\" or a NUL character"};
  }
  const std::string name = base + "." + ext;
  if (name == "." || name == "..") return Error{"the output file name cannot be \".\" or \"..\""};
  return {};
}

}  // namespace

Result<std::string> Outputs::unique_path(const std::string& dir, const std::string& base,
                                         const std::string& ext) {
  if (auto checked = check_names(dir, base, ext); !checked) return Error{checked.error()};
  // A name handed out and not yet discarded is taken even before the engine writes it, so runs
  // side by side never get the same output.
  std::lock_guard guard(lock_);
  const auto taken = [&](const std::string& path) {
    return platform::has_file_info(path) || handed_out_.contains(platform::path_key(path));
  };
  std::string name = base + "." + ext;
  for (unsigned long long n = 1; taken(platform::join_path(dir, name)); ++n) {
    name = base + " (" + std::to_string(n) + ")." + ext;
  }
  std::string path = platform::join_path(dir, name);
  HandedOut entry{dir, std::move(name), platform::folder_id(dir)};
  handed_out_.try_emplace(platform::path_key(path), std::move(entry));
  // The path comes back as text; on Linux a name may hold bytes that are not UTF-8.
  return to_valid_utf8(path);
}

void Outputs::discard(const std::string& path) {
  std::optional<HandedOut> handed_out;
  {
    std::lock_guard guard(lock_);
    if (auto found = handed_out_.find(platform::path_key(path)); found != handed_out_.end()) {
      handed_out = std::move(found->second);
      handed_out_.erase(found);
    }
  }
  if (handed_out && handed_out->folder) {
    platform::remove_file_in(handed_out->dir, *handed_out->folder, handed_out->name);
  }
}

Status Outputs::keep_date(const std::string& source, const std::string& path) {
  {
    std::lock_guard guard(lock_);
    if (!handed_out_.contains(platform::path_key(path))) {
      return Error{"keep_file_date: the output was not handed out by unique_path"};
    }
  }
  return platform::copy_modification_time(source, path);
}

void add_output_commands(CommandTable& table, Outputs& outputs) {
  table.add({"unique_path",
             {{"dir", ArgType::kText}, {"base", ArgType::kText}, {"ext", ArgType::kText}},
             RunsOn::kImmediate,
             [&outputs](const Json& args, const Reply& reply) {
               auto path = outputs.unique_path(args.at("dir").get<std::string>(),
                                               args.at("base").get<std::string>(),
                                               args.at("ext").get<std::string>());
               if (!path) return reply(Error{path.error()});
               reply(Json(path.value()));
             }});
  table.add({"discard_output",
             {{"path", ArgType::kText}},
             RunsOn::kImmediate,
             [&outputs](const Json& args, const Reply& reply) {
               outputs.discard(args.at("path").get<std::string>());
               reply(Json(nullptr));
             }});
  table.add({"keep_file_date",
             {{"source", ArgType::kText}, {"output", ArgType::kText}},
             RunsOn::kImmediate,
             [&outputs](const Json& args, const Reply& reply) {
               auto kept = outputs.keep_date(args.at("source").get<std::string>(),
                                             args.at("output").get<std::string>());
               if (!kept) return reply(Error{kept.error()});
               reply(Json(nullptr));
             }});
}

}  // namespace reelwise::ffmpeg
