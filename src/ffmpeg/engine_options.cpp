#include "ffmpeg/engine_options.h"

namespace reelwise::ffmpeg {
namespace {

std::vector<std::string_view> with(std::vector<std::string_view> words,
                                   const std::vector<std::string_view>& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

// The software video encoders of the video, animation and still-image forms; "copy" keeps the
// stream as it is.
const std::vector<std::string_view> kVideoEncoders = {
    "copy",    "libx264",    "libx265",    "libvpx-vp9",  "libsvtav1", "prores_ks",
    "ffv1",    "mpeg4",      "mpeg2video", "wmv2",        "libtheora", "apng",
    "libwebp", "libaom-av1", "libjxl",     "libopenjpeg",
};

const std::vector<std::string_view> kAudioEncoders = {
    "copy",      "aac",     "libmp3lame", "pcm_s16le", "pcm_s16be", "flac",
    "libvorbis", "libopus", "wmav2",      "ac3",       "eac3",      "dca",
    "mp2",       "wavpack", "tta",        "alac",      "libspeex",
};

// The hardware encoders that encoder detection tries, and a conversion uses once detected.
const std::vector<std::string_view> kHardwareEncoders = {
    "h264_videotoolbox", "hevc_videotoolbox", "h264_nvenc", "hevc_nvenc",
    "h264_qsv",          "hevc_qsv",          "h264_amf",   "hevc_amf",
};

}  // namespace

const std::vector<OptionRule>& conversion_options() {
  using enum Place;
  using enum ValueForm;
  static const std::vector<OptionRule> rules = {
      // Every run: no banner, overwrite the name handed out, no input, progress on stdout.
      {"-hide_banner", kAnywhere, kNone},
      {"-y", kAnywhere, kNone},
      {"-nostdin", kAnywhere, kNone},
      {"-nostats", kAnywhere, kNone},
      {"-progress", kAnywhere, kWord, {"pipe:1"}},
      // The input: where it starts, and an image read by its literal name.
      {"-ss", kInput, kNumber},
      {"-f", kInput, kWord, {"image2"}},
      {"-pattern_type", kInput, kWord, {"none"}},
      // The output's length, streams and metadata.
      {"-t", kOutput, kNumber},
      {"-vn", kOutput, kNone},
      {"-an", kOutput, kNone},
      {"-sn", kOutput, kNone},
      {"-map", kOutput, kStreamMap},
      {"-map_metadata", kOutput, kWord, {"-1", "0"}},
      // Subtitles kept: each written in the container's text form or copied.
      {"-c:s:N", kOutput, kWord, {"copy", "mov_text", "srt", "webvtt"}},
      // Sound.
      {"-c:a", kOutput, kWord, kAudioEncoders},
      {"-b:a", kOutput, kKbit},
      {"-ar", kOutput, kWord, {"16000", "48000"}},
      {"-ac", kOutput, kWord, {"2"}},
      {"-strict", kOutput, kWord, {"-2"}},
      // Video: encoder, rate, quality scales, filters, pixel format, tag and container flags.
      {"-c:v", kOutput, kWord, with(kVideoEncoders, kHardwareEncoders)},
      {"-b:v", kOutput, kKbit},
      {"-maxrate", kOutput, kKbit},
      {"-bufsize", kOutput, kKbit},
      {"-crf", kOutput, kNumber},
      {"-preset", kOutput, kWord, {"medium", "p5", "8"}},
      {"-row-mt", kOutput, kWord, {"1"}},
      {"-profile:v", kOutput, kWord, {"2", "3"}},
      {"-vendor", kOutput, kWord, {"apl0"}},
      {"-level", kOutput, kWord, {"3"}},
      {"-q:v", kOutput, kNumber},
      {"-rc", kOutput, kWord, {"vbr", "cqp"}},
      {"-cq", kOutput, kNumber},
      {"-global_quality", kOutput, kNumber},
      {"-qp_i", kOutput, kNumber},
      {"-qp_p", kOutput, kNumber},
      {"-vf", kOutput, kFilterGraph},
      {"-pix_fmt", kOutput, kWord, {"yuv420p", "yuv422p10le"}},
      {"-tag:v", kOutput, kWord, {"hvc1"}},
      {"-movflags", kOutput, kWord, {"+faststart"}},
      // Animations.
      {"-loop", kOutput, kWord, {"0"}},
      {"-plays", kOutput, kWord, {"0"}},
      {"-f", kOutput, kWord, {"apng"}},
      // Still images.
      {"-quality", kOutput, kNumber},
      {"-still-picture", kOutput, kWord, {"1"}},
      {"-cpu-used", kOutput, kWord, {"6"}},
      {"-distance", kOutput, kNumber},
      {"-compression_algo", kOutput, kWord, {"deflate"}},
      {"-frames:v", kOutput, kWord, {"1"}},
      {"-update", kOutput, kWord, {"1"}},
  };
  return rules;
}

}  // namespace reelwise::ffmpeg
