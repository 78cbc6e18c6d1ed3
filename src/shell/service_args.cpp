#include "shell/service_args.h"

#include <algorithm>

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
  }
  return "";
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::optional<std::string> refuse_arguments(std::string_view service,
                                            std::span<const ServiceArg> expected,
                                            const Json& args) {
  const std::string name(service);
  if (!args.is_object()) return name + ": the arguments must be a JSON object";
  for (const auto& arg : expected) {
    const auto found = args.find(std::string(arg.name));
    const bool absent = found == args.end() || found->is_null();
    if (absent) {
      if (arg.required) return name + ": missing argument " + quoted(arg.name);
      continue;
    }
    if (!fits(arg.kind, *found)) {
      return name + ": argument " + quoted(arg.name) + " must be " + describe(arg.kind);
    }
  }
  return std::nullopt;
}

}  // namespace reelwise::shell
