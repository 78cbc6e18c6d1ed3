#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace reelwise {

// Splits a byte stream into lines as it arrives. A line is the bytes up to a "\n"; the "\n" and
// one "\r" right before it are removed. A last line without "\n" counts when it is not empty.
// `on_line(std::string_view)` returns false to stop: the splitter then delivers nothing more.
//
// A line longer than `max_line` bytes is delivered cut to its first `max_line` bytes, less the
// start of a UTF-8 character that the cut would split; the rest of it is skipped. So the splitter
// holds at most `max_line` bytes whatever arrives, and each byte is looked at once.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t max_line) : max_line_(max_line) {}

  template <class OnLine>
  bool feed(std::string_view bytes, OnLine&& on_line) {
    while (!stopped_ && !bytes.empty()) {
      const std::size_t end = bytes.find('\n');
      keep(bytes.substr(0, end));
      if (end == std::string_view::npos) break;
      bytes.remove_prefix(end + 1);
      deliver(on_line, true);
    }
    return !stopped_;
  }

  template <class OnLine>
  bool finish(OnLine&& on_line) {
    if (!stopped_ && !pending_.empty()) deliver(on_line, false);
    return !stopped_;
  }

 private:
  static bool continues_character(char byte) { return (byte & 0xC0) == 0x80; }

  // Keeps one byte more than a line may have, to tell a line's own "\r" from a final one.
  void keep(std::string_view part) {
    if (cut_) return;
    const std::size_t room = max_line_ + 1 - pending_.size();
    pending_ += part.substr(0, room);
    cut_ = part.size() > room;
  }

  template <class OnLine>
  void deliver(OnLine& on_line, bool ended_by_line_feed) {
    std::string_view line = pending_;
    if (ended_by_line_feed && !cut_ && line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > max_line_) {
      // Back up over at most the three continuation bytes a character can have.
      std::size_t end = max_line_;
      for (int step = 0; step < 3 && end > 0 && continues_character(line[end]); ++step) --end;
      if (continues_character(line[end])) end = max_line_;  // not UTF-8 anyway
      line = line.substr(0, end);
    }
    stopped_ = !on_line(line);
    pending_.clear();
    cut_ = false;
  }

  std::size_t max_line_;
  std::string pending_;  // the current line so far, at most max_line_ + 1 bytes
  bool cut_ = false;     // the current line had more bytes than pending_ holds
  bool stopped_ = false;
};

}  // namespace reelwise
