#include "update/app_folder.h"

#include "platform/path_text.h"
#include "platform/running_copy.h"

namespace reelwise::update {
namespace {

namespace fs = std::filesystem;

bool is_installed_layout(const fs::path& app_dir) {
  return app_dir.filename() == "reelwise" && app_dir.parent_path().filename() == "lib";
}

bool is_package_managed(const fs::path& app_dir) {
  const std::string text = platform::path_text(app_dir);
  return text.starts_with("/usr/") && !text.starts_with("/usr/local/");
}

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
