#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/result.h"

namespace reelwise::ffmpeg {

// What the host lets an engine run read and write.
struct RunPaths {
  // Whether the run may read the file: one the user chose, or an output the host handed out.
  std::function<bool(const std::string&)> readable;
  // Whether the run may write the file: an output handed out and not discarded since.
  std::function<bool(const std::string&)> writable;
  // Told of a conversion's output when its run has passed the check and is about to start.
  std::function<void(const std::string&)> writing = [](const std::string&) {};
};

// The probe's arguments before the file: ffprobe reads the container and stream fields as JSON.
inline const std::vector<std::string> kProbeArgs = {
    "-v",
    "error",
    "-print_format",
    "json",
    "-show_entries",
    "format=duration,size,bit_rate:stream=codec_type,codec_name,width,height,bit_rate",
};

// Checks an engine run that the page asks for. A run takes one of these shapes, and nothing else
// reaches the engine:
// - a version check: the single argument "-version", of either program;
// - encoder detection: ffmpeg encoding a second of test pattern into nothing with one of the
//   video encoders a conversion may use, in the fixed form the page uses;
// - a probe: ffprobe with kProbeArgs and one readable file, read by its literal name when
//   preceded by "-f image2 -pattern_type none";
// - a comparison: ffmpeg measuring a sample the host handed out against a readable file with the
//   SSIM filter, writing nothing, in the fixed form the page uses;
// - a conversion: ffmpeg with the options of conversion_options() in their places, exactly one
//   input "-i" of a readable file, and a writable output as the last argument.
// Refuses with a text that names the option, value, filter or path at fault.
Status check_engine_run(const std::string& program, const std::vector<std::string>& args,
                        const RunPaths& paths);

}  // namespace reelwise::ffmpeg
