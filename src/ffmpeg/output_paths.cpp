#include "ffmpeg/output_paths.h"

#include <utility>
#include <vector>

#include "lib/utf8.h"
#include "platform/file_times.h"
#include "platform/path_rules.h"

namespace reelwise::ffmpeg {
namespace {

bool names_only_a_file(const std::string& part) {
  return part.find_first_of(platform::kNotInAName) == std::string::npos;
}

// Whether the arguments name a file directly inside a folder given by its full path; why not when
// they do not.
Status check_names(const std::string& dir, const std::string& base, const std::string& ext) {
  if (!platform::is_full_path(dir)) return Error{"the output folder must be a full path"};
  if (!names_only_a_file(base) || !names_only_a_file(ext) || dir.find('\0') != std::string::npos) {
    return Error{"the output file name cannot contain " + std::string(platform::kNotInANameText)};
  }
  const std::string name = base + "." + ext;
  if (name == "." || name == "..") return Error{"the output file name cannot be \".\" or \"..\""};
  // Only on Windows is a name plain by now and not yet here: a device's name, which would have the
  // engine write to the device, or one that ends in "." or a space, which the system drops, so
  // that the engine would write another file than the one reserved.
  if (platform::is_device_name(name)) {
    return Error{"the output file name cannot be a device's name such as \"CON\" or \"NUL\""};
  }
  if (!platform::is_plain_name(name)) {
    return Error{"the output file name cannot end in \".\" or a space"};
  }
  return {};
}

}  // namespace

// Where the file system ignores letter case (Windows), the name in any case of its letters is the
// same file, and so the same reservation.
Outputs::FolderName Outputs::reservation(const platform::FolderId& folder,
                                         const std::string& name) {
  return {folder, platform::folded_path_key(name)};
}

Result<std::string> Outputs::unique_path(const std::string& dir, const std::string& base,
                                         const std::string& ext) {
  if (auto checked = check_names(dir, base, ext); !checked) return Error{checked.error()};
  const std::optional<platform::FolderId> folder = platform::folder_id(dir);
  // A name handed out and not yet discarded is taken even before the engine writes it, so runs
  // side by side never get the same output.
  std::lock_guard guard(lock_);
  std::string name = base + "." + ext;
  for (unsigned long long n = 1; !reserve(dir, folder, name); ++n) {
    name = base + " (" + std::to_string(n) + ")." + ext;
  }
  std::string path = platform::join_path(dir, name);
  if (folder) reserved_.insert(reservation(*folder, name));
  handed_out_.insert_or_assign(platform::path_key(path), HandedOut{dir, std::move(name), folder});
  // The path comes back as text; on Linux a name may hold bytes that are not UTF-8.
  return to_valid_utf8(path);
}

// Whether `name` is free in `dir`: nothing of that name is there, and it was not handed out in
// that folder. A free name is created there as an empty file where the folder allows it; a name
// that another program makes in the meantime is not free after all.
bool Outputs::reserve(const std::string& dir, const std::optional<platform::FolderId>& folder,
                      const std::string& name) {
  const std::string path = platform::join_path(dir, name);
  if (handed_out_.contains(platform::path_key(path))) return false;
  if (folder && reserved_.contains(reservation(*folder, name))) return false;
  const auto created =
      folder ? platform::create_file_in(dir, *folder, name) : platform::Creation::kNotCreated;
  if (created == platform::Creation::kNotCreated) return !platform::has_file_info(path);
  return created == platform::Creation::kCreated;
}

void Outputs::forget(std::map<std::string, HandedOut>::iterator entry) {
  if (entry->second.folder) reserved_.erase(reservation(*entry->second.folder, entry->second.name));
  handed_out_.erase(entry);
}

void Outputs::discard(const std::string& path) {
  std::optional<HandedOut> handed_out;
  {
    std::lock_guard guard(lock_);
    if (auto found = handed_out_.find(platform::path_key(path)); found != handed_out_.end()) {
      handed_out = found->second;
      forget(found);
    }
  }
  if (handed_out && handed_out->folder) {
    platform::remove_file_in(handed_out->dir, *handed_out->folder, handed_out->name);
  }
}

bool Outputs::handed_out(const std::string& path) const {
  std::optional<platform::FolderId> folder;
  std::string dir;
  {
    std::lock_guard guard(lock_);
    auto found = handed_out_.find(platform::path_key(path));
    if (found == handed_out_.end()) return false;
    folder = found->second.folder;
    dir = found->second.dir;
  }
  return platform::folder_id(dir) == folder;
}

void Outputs::mark_written(const std::string& path) {
  std::lock_guard guard(lock_);
  if (auto found = handed_out_.find(platform::path_key(path)); found != handed_out_.end()) {
    found->second.written = true;
  }
}

void Outputs::discard_unwritten() {
  std::vector<std::string> unwritten;
  {
    std::lock_guard guard(lock_);
    for (const auto& [key, entry] : handed_out_) {
      if (!entry.written) unwritten.push_back(key);
    }
  }
  for (const std::string& path : unwritten) discard(path);
}

Status Outputs::keep_date(const std::string& source, const std::string& path) {
  if (!handed_out(path))
    return Error{"keep_file_date: the output was not handed out by unique_path"};
  return platform::copy_modification_time(source, path);
}

void add_output_commands(CommandTable& table, Outputs& outputs) {
  table.add({.name = "unique_path",
             .args = {{"dir", ArgType::kText}, {"base", ArgType::kText}, {"ext", ArgType::kText}},
             .runs = RunsOn::kImmediate,
             .handler = [&outputs](const Json& args, const Reply& reply) {
               auto path = outputs.unique_path(args.at("dir").get<std::string>(),
                                               args.at("base").get<std::string>(),
                                               args.at("ext").get<std::string>());
               if (!path) return reply(Error{path.error()});
               reply(Json(path.value()));
             }});
  table.add({.name = "discard_output",
             .args = {{"path", ArgType::kText}},
             .runs = RunsOn::kImmediate,
             .handler = [&outputs](const Json& args, const Reply& reply) {
               outputs.discard(args.at("path").get<std::string>());
               reply(Json(nullptr));
             }});
}

}  // namespace reelwise::ffmpeg
