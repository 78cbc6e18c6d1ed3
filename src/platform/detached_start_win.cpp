#include <windows.h>

#include "platform/command_line.h"
#include "platform/detached_start.h"
#include "platform/windows_error.h"

namespace reelwise::platform {
namespace {

// No console of this process, no handle of it, and out of its job when the job allows that.
constexpr DWORD kDetached =
    CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP;

bool create(const std::filesystem::path& program, std::wstring& line, DWORD flags) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                      nullptr, &startup, &started)) {
    return false;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

}  // namespace

Status start_detached(const std::filesystem::path& program, const std::vector<std::string>& args) {
  auto line = windows_command_line(program, args);
  if (!line) return Error{"an argument is not valid UTF-8 text"};
  if (create(program, *line, kDetached | CREATE_BREAKAWAY_FROM_JOB)) return {};
  // A job that does not allow breaking away refuses the flag; a job without kill-on-close, or
  // none, still lets the program outlive this process.
  if (GetLastError() != ERROR_ACCESS_DENIED) return last_windows_error();
  if (create(program, *line, kDetached)) return {};
  return last_windows_error();
}

}  // namespace reelwise::platform
