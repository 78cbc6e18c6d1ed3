#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace reelwise::ffmpeg {

inline constexpr std::string_view kStepDownload = "download";
inline constexpr std::string_view kStepExtract = "extract";

// Where an engine install stands: bytes of the current archive received and the size its
// response announced (0 when unknown), both 0 in the step "extract".
struct InstallProgress {
  std::uint64_t received = 0;
  std::uint64_t total = 0;
  std::string_view step;
};

using ProgressSink = std::function<void(const InstallProgress&)>;

}  // namespace reelwise::ffmpeg
