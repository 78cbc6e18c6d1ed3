/*
 * Turns a Windows error code into an Error with UTF-8 text. A code the system has no text for
 * still gives a message that holds its number.
 */
#include <windows.h>

#include <memory>
#include <string>

#include "platform/wide_text.h"
#include "platform/windows_error.h"

namespace reelwise::platform {

Error windows_error(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // The system allocated this buffer, so LocalFree must release it; after a failed lookup the
  // pointer is null, which LocalFree accepts.
  std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(text, &LocalFree);
  if (length == 0) return Error{"Windows error " + std::to_string(code)};
  std::wstring_view message(text, length);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) {
    message.remove_suffix(1);
  }
  return Error{to_utf8(message)};
}

Error last_windows_error() { return windows_error(GetLastError()); }

}  // namespace reelwise::platform
