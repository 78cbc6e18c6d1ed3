#pragma once

#include <fstream>
#include <string>

namespace reelwise::bench {

// A field of /proc/self/status in kB, e.g. "VmRSS" or "VmHWM"; -1 when it is missing.
inline long status_kb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Lets VmHWM, the peak resident size, start again from the current resident size.
inline void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace reelwise::bench
