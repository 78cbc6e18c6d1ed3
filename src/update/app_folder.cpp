#include "update/app_folder.h"

#include "platform/path_rules.h"
#include "platform/path_text.h"
#include "platform/running_copy.h"

namespace reelwise::update {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The folder the installer makes for one user, %LOCALAPPDATA%\Programs\Reelwise, in any letter
// case, as the file system compares names.
bool is_installed_layout(const fs::path& app_dir) {
  const auto folded = [](const fs::path& name) {
    return platform::folded_path_key(platform::path_text(name));
  };
  return folded(app_dir.filename()) == "REELWISE" &&
         folded(app_dir.parent_path().filename()) == "PROGRAMS";
}

// No package manager installs programs into a user's own folders.
bool is_package_managed(const fs::path&) { return false; }
#else
bool is_installed_layout(const fs::path& app_dir) {
  return app_dir.filename() == "reelwise" && app_dir.parent_path().filename() == "lib";
}

bool is_package_managed(const fs::path& app_dir) {
  const std::string text = platform::path_text(app_dir);
  return text.starts_with("/usr/") && !text.starts_with("/usr/local/");
}
#endif

}  // namespace

std::optional<fs::path> updatable_app_dir(const fs::path& program) {
  const fs::path app_dir = program.parent_path();
  if (!is_installed_layout(app_dir) || is_package_managed(app_dir)) return std::nullopt;
  if (!platform::can_write_into(app_dir) || !platform::can_write_into(app_dir.parent_path())) {
    return std::nullopt;
  }
  return app_dir;
}

}  // namespace reelwise::update
