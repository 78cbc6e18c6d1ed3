#include "platform/command_line.h"
#include "platform/wide_text.h"

namespace reelwise::platform {
namespace {

void append_quoted(std::string& line, std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    line += arg;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, '\\');
  line += '"';
}

}  // namespace

std::optional<std::wstring> windows_command_line(const std::filesystem::path& program,
                                                 const std::vector<std::string>& args) {
  // Quoting works on UTF-8 bytes: every character it looks at is ASCII, and no byte of a longer
  // UTF-8 sequence is.
  std::string rest;
  for (const std::string& arg : args) {
    rest += ' ';
    append_quoted(rest, arg);
  }
  auto wide = to_wide(rest);
  if (!wide) return std::nullopt;
  return L"\"" + program.native() + L"\"" + wide.value();
}

}  // namespace reelwise::platform
