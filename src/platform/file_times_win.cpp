#include <windows.h>

#include "platform/file_times.h"
#include "platform/wide_text.h"
#include "platform/windows_error.h"

namespace reelwise::platform {
namespace {

// A file opened only to read or set its times, closed when it goes out of scope.
class TimesHandle {
 public:
  TimesHandle(const std::wstring& path, DWORD access, DWORD flags)
      : handle_(CreateFileW(path.c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr)) {}
  ~TimesHandle() {
    if (valid()) CloseHandle(handle_);
  }
  TimesHandle(const TimesHandle&) = delete;
  TimesHandle& operator=(const TimesHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

Status copy_modification_time(const std::string& from, const std::string& to) {
  auto source_path = to_wide(from);
  auto target_path = to_wide(to);
  if (!source_path || !target_path) return Error{"a path cannot contain a NUL character"};
  TimesHandle source(source_path.value(), FILE_READ_ATTRIBUTES, 0);
  if (!source.valid()) return last_windows_error();
  FILETIME written{};
  if (!GetFileTime(source.get(), nullptr, nullptr, &written)) return last_windows_error();
  // A link at `to` is opened itself; the access time stays as it is.
  TimesHandle target(target_path.value(), FILE_WRITE_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!target.valid()) return last_windows_error();
  if (!SetFileTime(target.get(), nullptr, nullptr, &written)) return last_windows_error();
  return {};
}

}  // namespace reelwise::platform
