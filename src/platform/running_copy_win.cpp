#include <windows.h>

#include "platform/command_line.h"
#include "platform/running_copy.h"
#include "platform/wide_text.h"
#include "platform/windows_error.h"

namespace reelwise::platform {
namespace {

// An owned HANDLE.
class Owned {
 public:
  explicit Owned(HANDLE handle) : handle_(handle) {}
  ~Owned() {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

Result<std::filesystem::path> running_program() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return last_windows_error();
    if (length < name.size()) return std::filesystem::path(name.substr(0, length));
    name.resize(name.size() * 2);
  }
}

// Windows has no access check that answers for a folder's entries, so this makes one and
// deletes it again: the test that counts.
bool can_write_into(const std::filesystem::path& dir) {
  const std::filesystem::path probe =
      dir / (L".reelwise-write-check-" + std::to_wstring(GetCurrentProcessId()));
  Owned file(CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return file.get() != INVALID_HANDLE_VALUE;
}

// Windows cannot put another program into a running process: the new one is started with the
// same arguments and this process ends.
Error replace_process(const std::filesystem::path& program, const std::vector<std::string>& args) {
  const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
  auto line = windows_command_line(program, rest);
  if (!line) return Error{"an argument is not valid UTF-8 text"};
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), line->data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &started)) {
    return last_windows_error();
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  ExitProcess(0);
}

}  // namespace reelwise::platform
