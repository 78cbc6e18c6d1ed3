#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <memory>

#include "lib/config.h"
#include "platform/dirs.h"
#include "platform/path_rules.h"
#include "platform/wide_text.h"

namespace reelwise::platform {
namespace {

// The user's roaming application-data folder (the known folder RoamingAppData). A test build
// takes XDG_DATA_HOME in its place when that names a full path, as the Linux build does, so that
// the tests can give each run a folder of its own.
Result<std::filesystem::path> user_data_root() {
  if (config::kTestBuild) {
    if (const wchar_t* override_root = _wgetenv(L"XDG_DATA_HOME");
        override_root && is_full_path(to_utf8(override_root))) {
      return std::filesystem::path(override_root);
    }
  }
  wchar_t* folder = nullptr;
  const HRESULT found =
      SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder);
  std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(folder, &CoTaskMemFree);
  if (FAILED(found)) return Error{"could not find the application data folder of the current user"};
  return std::filesystem::path(folder);
}

}  // namespace

Result<std::filesystem::path> app_data_dir() {
  auto root = user_data_root();
  if (!root) return root;
  return root.value() / to_wide(config::kAppId).value();
}

}  // namespace reelwise::platform
