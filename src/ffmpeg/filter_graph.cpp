#include "ffmpeg/filter_graph.h"

#include <algorithm>
#include <map>
#include <regex>
#include <string_view>
#include <vector>

namespace reelwise::ffmpeg {
namespace {

// A filter's settings: how many may come without a name, and the words allowed for each named
// one. Positional settings are numbers or size expressions.
struct FilterRule {
  std::size_t positional;
  std::map<std::string_view, std::vector<std::string_view>, std::less<>> named;
};

const std::map<std::string_view, FilterRule, std::less<>>& filter_rules() {
  static const std::map<std::string_view, FilterRule, std::less<>> rules = {
      {"crop", {4, {}}},
      {"scale", {2, {{"flags", {"lanczos"}}, {"force_original_aspect_ratio", {"decrease"}}}}},
      {"fps", {1, {}}},
      {"split", {0, {}}},
      {"palettegen", {0, {}}},
      {"paletteuse", {0, {}}},
  };
  return rules;
}

// A number (-2 lets scale keep the aspect ratio), the smaller of two of iw, ih and numbers, or a
// side made even (what crop keeps of an odd-sized picture).
bool is_size_value(const std::string& value) {
  static const std::regex form(
      R"((-?\d+(\.\d+)?)|min\((iw|ih|\d+(\.\d+)?),(iw|ih|\d+(\.\d+)?)\)|trunc\((iw|ih)/2\)\*2)");
  return std::regex_match(value, form);
}

// Splits at each `separator` outside single quotes. Fails on an unclosed quote.
Result<std::vector<std::string>> split_outside_quotes(std::string_view text, char separator) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '\'') quoted = !quoted;
    if (c == separator && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (quoted) return Error{"an unclosed quote"};
  return parts;
}

std::string unquoted(const std::string& value) {
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The filter's name and settings without the labels around it ([a]split[b][c]).
Result<std::string> strip_labels(const std::string& filter) {
  static const std::regex form(R"((\[[a-z0-9_]+\])*([^\[\]]+)(\[[a-z0-9_]+\])*)");
  std::smatch match;
  if (!std::regex_match(filter, match, form)) {
    return Error{"the filter " + in_quotes(filter) + " cannot be read"};
  }
  return match[2].str();
}

// Whether one setting fits the filter's rule: a named one with an allowed word, or one more
// positional one (counted in `positional`) with a size value.
bool allowed_setting(const FilterRule& rule, const std::string& part, std::size_t& positional) {
  const auto equals = part.find('=');
  if (equals == std::string::npos) {
    return ++positional <= rule.positional && is_size_value(unquoted(part));
  }
  const auto named = rule.named.find(std::string_view(part).substr(0, equals));
  if (named == rule.named.end()) return false;
  return std::ranges::find(named->second, unquoted(part.substr(equals + 1))) != named->second.end();
}

Status check_settings(std::string_view name, const FilterRule& rule, std::string_view settings) {
  auto parts = split_outside_quotes(settings, ':');
  if (!parts) return Error{"the filter " + std::string(name) + " has " + parts.error()};
  std::size_t positional = 0;
  for (const std::string& part : parts.value()) {
    if (!allowed_setting(rule, part, positional)) {
      return Error{"the setting " + in_quotes(part) + " of the filter " + std::string(name) +
                   " is not allowed"};
    }
  }
  return {};
}

Status check_filter(const std::string& filter) {
  auto bare = strip_labels(filter);
  if (!bare) return Error{bare.error()};
  const std::string& text = bare.value();
  const auto equals = text.find('=');
  const std::string name = text.substr(0, equals);
  const auto rule = filter_rules().find(name);
  if (rule == filter_rules().end())
    return Error{"the filter " + in_quotes(name) + " is not allowed"};
  if (equals == std::string::npos) return {};
  return check_settings(name, rule->second, std::string_view(text).substr(equals + 1));
}

}  // namespace

Status check_filter_graph(const std::string& graph) {
  // Escapes would let a setting hide a separator; the builder writes none.
  if (graph.find('\\') != std::string::npos) {
    return Error{"the filter graph " + in_quotes(graph) + " may not contain \"\\\""};
  }
  auto chains = split_outside_quotes(graph, ';');
  if (!chains) return Error{"the filter graph " + in_quotes(graph) + " has " + chains.error()};
  for (const std::string& chain : chains.value()) {
    // Each chain's quotes are closed: the graph's were, and chains end outside them.
    const auto filters = split_outside_quotes(chain, ',');
    for (const std::string& filter : filters.value()) {
      if (auto checked = check_filter(filter); !checked) return checked;
    }
  }
  return {};
}

}  // namespace reelwise::ffmpeg
