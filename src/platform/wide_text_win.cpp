/*
 * Converts in two passes each way: the first call only measures the result, the second fills a
 * string of exactly that length.
 */
#include <windows.h>

#include "platform/wide_text.h"

namespace reelwise::platform {

std::optional<std::wstring> to_wide(std::string_view utf8) {
  if (utf8.find('\0') != std::string_view::npos) return std::nullopt;
  // MultiByteToWideChar fails on a size of 0, which would make empty text look like invalid UTF-8.
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string to_utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // Without WC_ERR_INVALID_CHARS a lone surrogate does not fail the call; its replacement counts
  // as 3 bytes here.
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace reelwise::platform
