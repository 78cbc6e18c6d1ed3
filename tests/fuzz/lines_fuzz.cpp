// The line splitter against a plain reference: the same lines whatever pieces the bytes arrive
// in, none longer than the cap, and exactly the reference's lines when none is over the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lib/lines.h"

namespace {

// Splits the whole text at once, without a cap.
std::vector<std::string> reference_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.emplace_back(text);
      break;
    }
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t max_line = 1 + data[0] % 64;  // small, so the fuzzer reaches the cut
  const std::size_t piece = 1 + data[1] % 32;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  std::vector<std::string> lines;
  auto keep = [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  };
  reelwise::LineSplitter splitter(max_line);
  for (std::size_t at = 0; at < text.size(); at += piece)
    splitter.feed(text.substr(at, piece), keep);
  splitter.finish(keep);

  const std::vector<std::string> expected = reference_lines(text);
  if (lines.size() != expected.size()) std::abort();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (lines[n].size() > max_line || lines[n].find('\n') != std::string::npos) std::abort();
    const bool cut = expected[n].size() > max_line;
    if (!cut && lines[n] != expected[n]) std::abort();
    if (cut && !expected[n].starts_with(lines[n])) std::abort();
  }
  return 0;
}
