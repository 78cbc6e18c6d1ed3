/*
 * Decides whether the arguments of an engine run fit one of a few permitted shapes, and refuses
 * with a text otherwise. The version check, encoder test, probe and comparison are matched against
 * fixed lists, while a conversion is read argument by argument against the table of options. Paths
 * are judged through the RunPaths callbacks, and filter graphs by their own checker. Nothing is
 * started or changed here.
 */
#include "ffmpeg/argument_check.h"

#include <algorithm>
#include <regex>
#include <span>

#include "ffmpeg/engine_options.h"
#include "ffmpeg/filter_graph.h"

namespace reelwise::ffmpeg {
namespace {

using Args = std::span<const std::string>;

// Without this, the image2 reader may take a name such as "shot%03d.png" as a numbered sequence
// and open files other than the one that was checked.
const std::vector<std::string> kLiteralImage = {"-f", "image2", "-pattern_type", "none"};

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The size test comes first because std::equal reads as many arguments as the prefix has, and
// would run past the end of a shorter list.
bool starts_with(Args args, const std::vector<std::string>& prefix) {
  return args.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), args.begin());
}

// Hardware detection's test: a second of test pattern encoded into nothing, with the encoder tried
// in the slot after "-c:v": one of the video encoders of a conversion, the hardware ones among
// them.
const std::vector<std::string> kEncoderTest = {"-hide_banner",
                                               "-v",
                                               "error",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "testsrc2=duration=1:size=640x360:rate=30",
                                               "-c:v",
                                               "",
                                               "-pix_fmt",
                                               "yuv420p",
                                               "-f",
                                               "null",
                                               "-"};
constexpr std::size_t kEncoderSlot = 8;

bool is_encoder_test(Args args) {
  if (args.size() != kEncoderTest.size()) return false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i != kEncoderSlot && args[i] != kEncoderTest[i]) return false;
  }
  // Any video encoder a conversion may use, so the test form can be tried with a software one.
  const auto& rules = conversion_options();
  // The options table must keep a row named "-c:v", since its words are read directly from the
  // search result.
  const auto encoders = std::ranges::find(rules, "-c:v", &OptionRule::name);
  return std::ranges::find(encoders->words, args[kEncoderSlot]) != encoders->words.end();
}

Status check_input(const std::string& path, const RunPaths& paths) {
  if (paths.readable(path)) return {};
  return Error{"the input " + in_quotes(path) + " is not a file the user chose"};
}

Status check_probe(Args args, const RunPaths& paths) {
  if (!starts_with(args, kProbeArgs)) {
    return Error{"ffprobe runs only as a version check or a probe of one file"};
  }
  // What follows the fixed arguments must come down to a single path. With the literal-image
  // arguments in front, five arguments remain and four are dropped; an incomplete set of them
  // leaves more than one and is refused.
  Args rest = args.subspan(kProbeArgs.size());
  if (starts_with(rest, kLiteralImage)) rest = rest.subspan(kLiteralImage.size());
  if (rest.size() != 1) return Error{"a probe reads exactly one file"};
  return check_input(rest[0], paths);
}

bool has_form(const std::string& value, const OptionRule& rule) {
  static const std::regex number(R"(\d+(\.\d+)?)");
  static const std::regex kbit(R"(\d+k|0)");
  static const std::regex stream(R"(0:(a:0|V:0\?|a\?|s:\d+))");
  switch (rule.form) {
    // These two forms are not judged here: an option without a value is skipped by
    // check_conversion, and check_option_value sends a filter graph to check_filter_graph before
    // it gets this far.
    case ValueForm::kNone:
    case ValueForm::kFilterGraph:
      return true;
    case ValueForm::kWord:
      return std::ranges::find(rule.words, value) != rule.words.end();
    case ValueForm::kNumber:
      // The whole text must match, so "12" and "1.5" pass, while "-1", ".5" and "1e3" do not.
      return std::regex_match(value, number);
    case ValueForm::kKbit:
      // A rate needs its unit unless it is zero: "2500k" and "0" pass, "2500" does not.
      return std::regex_match(value, kbit);
    case ValueForm::kStreamMap:
      return std::regex_match(value, stream);
  }
  return false;
}

// The name of an option's row: an output stream's number is written "N" there.
std::string row_name(const std::string& name) {
  // For example, "-c:s:3" becomes "-c:s:N", so one row covers every subtitle stream number; "-c:s"
  // has no number and stays as it is.
  static const std::regex numbered(R"((-c:s:)\d+)");
  return std::regex_replace(name, numbered, "$1N");
}

// The row of `name` for an option before (or after) the input; a text saying why there is none.
Result<const OptionRule*> rule_for(const std::string& written, bool after_input) {
  const std::string name = row_name(written);
  const Place here = after_input ? Place::kOutput : Place::kInput;
  const auto& rules = conversion_options();
  auto fits = [&](const OptionRule& rule) {
    return rule.name == name && (rule.place == here || rule.place == Place::kAnywhere);
  };
  if (auto found = std::ranges::find_if(rules, fits); found != rules.end()) return &*found;
  // The second search ignores the place, which tells a known option on the wrong side of the input
  // from an unknown one and gives each its own text.
  if (std::ranges::any_of(rules, [&](const OptionRule& rule) { return rule.name == name; })) {
    return Error{"the option " + in_quotes(written) + " is not allowed " +
                 (after_input ? "after" : "before") + " the input"};
  }
  if (!name.starts_with('-')) {
    return Error{"the argument " + in_quotes(written) + " is not allowed"};
  }
  return Error{"the option " + in_quotes(written) + " is not allowed"};
}

// `name` is the option as written, with its stream number where the row has "N".
Status check_option_value(const OptionRule& rule, const std::string& name,
                          const std::string& value) {
  if (rule.form == ValueForm::kFilterGraph) return check_filter_graph(value);
  if (has_form(value, rule)) return {};
  return Error{"the value " + in_quotes(value) + " of the option " + in_quotes(name) +
               " is not allowed"};
}

// A sample of a conversion measured against the stretch of the source it was made from: the
// sample is scaled to the source's size and compared with SSIM, and nothing is written.
bool is_comparison(Args args) {
  static const std::regex number(R"(\d+(\.\d+)?)");
  const std::vector<std::string> shape = {
      "-hide_banner",
      "-nostdin",
      "-nostats",
      "-ss",
      "N",
      "-t",
      "N",
      "-i",
      "SOURCE",
      "-i",
      "SAMPLE",
      "-lavfi",
      "[1:v][0:v]scale2ref[sample][source];[sample][source]ssim",
      "-f",
      "null",
      "-"};
  if (args.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    // Both path slots accept any text at this point. A run of the right shape with a forbidden
    // path then gets check_comparison's text about that path, instead of falling through to the
    // conversion rules and a misleading refusal.
    const bool fits = shape[i] == "N"        ? std::regex_match(args[i], number)
                      : shape[i] == "SOURCE" ? true
                      : shape[i] == "SAMPLE" ? true
                                             : args[i] == shape[i];
    if (!fits) return false;
  }
  return true;
}

Status check_comparison(Args args, const RunPaths& paths) {
  // Positions 8 and 10 are the SOURCE and SAMPLE slots of is_comparison's shape, so that test must
  // have passed first. The sample has to be writable, not merely readable: a file the user chose
  // will not do.
  if (auto checked = check_input(args[8], paths); !checked) return checked;
  if (!paths.writable(args[10])) {
    return Error{"the sample " + in_quotes(args[10]) + " is not a path the host handed out"};
  }
  return {};
}

Status check_conversion(Args args, const RunPaths& paths) {
  if (args.empty()) return Error{"a conversion needs an input and an output"};
  const std::string& output = args.back();
  bool after_input = false;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    const std::string& arg = args[i];
    // The last argument is reserved for the output and must not be taken as a value. For "-i a.mp4
    // out.mp4", i is 0 and 0 + 2 < 3 holds, so "a.mp4" is the input; for "-i out.mp4", 0 + 2 < 2
    // fails and the input is reported missing.
    const bool has_value = i + 2 < args.size();
    if (arg == "-i") {
      if (after_input) return Error{"a conversion reads only one input"};
      if (!has_value) return Error{"the option \"-i\" needs a file"};
      if (auto checked = check_input(args[++i], paths); !checked) return checked;
      after_input = true;
      continue;
    }
    auto rule = rule_for(arg, after_input);
    if (!rule) return Error{rule.error()};
    if (rule.value()->form == ValueForm::kNone) continue;
    if (!has_value) return Error{"the option " + in_quotes(arg) + " needs a value"};
    // The value is consumed even when it begins with "-", so it has to pass its option's rule and
    // is never read as an option itself.
    if (auto checked = check_option_value(*rule.value(), arg, args[++i]); !checked) return checked;
  }
  if (!after_input) return Error{"a conversion needs an input \"-i\""};
  if (!paths.writable(output)) {
    return Error{"the output " + in_quotes(output) + " is not a path that unique_path handed out"};
  }
  return {};
}

}  // namespace

// The fixed ffmpeg forms are tried before the conversion rules, which would refuse a comparison
// for its second input. A program name other than "ffprobe" is held to the ffmpeg forms. The check
// does not call `paths.writing`; that is left to the caller once the run is about to start.
Status check_engine_run(const std::string& program, const std::vector<std::string>& args,
                        const RunPaths& paths) {
  if (args == std::vector<std::string>{"-version"}) return {};
  if (program == "ffprobe") return check_probe(args, paths);
  if (is_encoder_test(args)) return {};
  if (is_comparison(args)) return check_comparison(args, paths);
  return check_conversion(args, paths);
}

}  // namespace reelwise::ffmpeg
