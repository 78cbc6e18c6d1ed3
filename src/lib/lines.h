#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace reelwise {

// Splits a byte stream into lines as it arrives. A line is the bytes up to a "\n"; the "\n" and
// one "\r" right before it are removed. A last line without "\n" counts when it is not empty.
// `on_line(std::string_view)` returns false to stop: the splitter then delivers nothing more.
class LineSplitter {
 public:
  template <class OnLine>
  bool feed(std::string_view bytes, OnLine&& on_line) {
    if (stopped_) return false;
    pending_ += bytes;
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos;
         start = end + 1) {
      std::string_view line(pending_.data() + start, end - start);
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (!on_line(line)) {
        stopped_ = true;
        pending_.clear();
        return false;
      }
    }
    pending_.erase(0, start);
    return true;
  }

  template <class OnLine>
  bool finish(OnLine&& on_line) {
    if (stopped_ || pending_.empty()) return !stopped_;
    std::string last = std::move(pending_);
    pending_.clear();
    stopped_ = !on_line(std::string_view(last));
    return !stopped_;
  }

 private:
  std::string pending_;
  bool stopped_ = false;
};

}  // namespace reelwise
