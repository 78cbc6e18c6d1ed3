/*
 * Checks a call's JSON arguments against the expected list, in list order, and stops at the first
 * one at fault. For each argument presence is tested first, then type, then text length. Members
 * of the object that the list does not name are passed over.
 */
#include "shell/service_args.h"

#include <algorithm>

#include "lib/command_table.h"

namespace reelwise::shell {
namespace {

bool fits(ArgKind kind, const Json& value) {
  switch (kind) {
    case ArgKind::kText:
      return value.is_string();
    case ArgKind::kBoolean:
      return value.is_boolean();
    case ArgKind::kList:
      return value.is_array();
    case ArgKind::kTextList:
      return value.is_array() &&
             std::ranges::all_of(value, [](const Json& item) { return item.is_string(); });
    case ArgKind::kCount:
      // The JSON parser stores 3 as unsigned, so it fits, while -1 and 3.0 do not.
      return value.is_number_unsigned();
  }
  return false;
}

const char* describe(ArgKind kind) {
  switch (kind) {
    case ArgKind::kText:
      return "a string";
    case ArgKind::kBoolean:
      return "true or false";
    case ArgKind::kList:
      return "a list";
    case ArgKind::kTextList:
      return "a list of strings";
    case ArgKind::kCount:
      return "a whole number, 0 or more";
  }
  return "";
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool too_long(const Json& value) {
  // The limit counts bytes, not characters, and a text of exactly kMaxArgumentText bytes still
  // passes.
  return value.is_string() && value.get_ref<const std::string&>().size() > kMaxArgumentText;
}

// Whether a text, or a text in a list, is longer than the host takes any argument text to be.
bool holds_too_long_text(const Json& value) {
  return too_long(value) || (value.is_array() && std::ranges::any_of(value, too_long));
}

}  // namespace

std::optional<std::string> refuse_arguments(std::string_view service,
                                            std::span<const ServiceArg> expected,
                                            const Json& args) {
  const std::string name(service);
  if (!args.is_object()) return name + ": the arguments must be a JSON object";
  for (const auto& arg : expected) {
    const auto found = args.find(std::string(arg.name));
    // Null counts as absent: an optional null skips the type check below, and a required one is
    // reported as missing.
    const bool absent = found == args.end() || found->is_null();
    if (absent) {
      if (arg.required) return name + ": missing argument " + quoted(arg.name);
      continue;
    }
    if (!fits(arg.kind, *found)) {
      return name + ": argument " + quoted(arg.name) + " must be " + describe(arg.kind);
    }
    if (holds_too_long_text(*found))
      return name + ": argument " + quoted(arg.name) + " is too long";
  }
  return std::nullopt;
}

}  // namespace reelwise::shell
