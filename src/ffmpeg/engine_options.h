#pragma once

#include <string_view>
#include <vector>

namespace reelwise::ffmpeg {

// Where an option of a conversion may stand: before the input (it applies to the input), after
// it (it applies to the output), or anywhere (it applies to the whole run).
enum class Place { kInput, kOutput, kAnywhere };

// What may follow an option.
enum class ValueForm {
  kNone,         // nothing: the option is a switch
  kWord,         // one of the row's words
  kNumber,       // a decimal number, 0 or more: 12, 0.5
  kKbit,         // a bitrate in kbit/s with its "k" (192k), or 0
  kFilterGraph,  // a filter graph of the filters the argument builder uses (filter_graph.h)
  kStreamMap,    // a stream of the input: its first sound, its first picture, every sound, or
                 // subtitle n (0:a:0, 0:V:0?, 0:a?, 0:s:3)
};

// One option the argument builder writes, with the values it may take there. A name ending in
// ":N" stands for the option with any output stream number there ("-c:s:N" for "-c:s:2").
struct OptionRule {
  std::string_view name;
  Place place;
  ValueForm form;
  std::vector<std::string_view> words{};  // for kWord
};

// Every option, with its place and value form, that the page's argument builder writes into a
// conversion; nothing else reaches the engine in a conversion. An option may have one row per
// place, with other values in each ("-f" reads image2 before the input and writes apng after it).
const std::vector<OptionRule>& conversion_options();

}  // namespace reelwise::ffmpeg
