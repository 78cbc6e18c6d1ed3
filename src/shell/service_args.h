#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/json.h"

namespace reelwise::shell {

enum class ArgKind {
  kText,      // a JSON string
  kBoolean,   // true or false
  kList,      // a JSON array
  kTextList,  // a JSON array of strings
  kCount,     // a whole number, 0 or more
};

struct ServiceArg {
  std::string_view name;
  ArgKind kind;
  bool required;
};

// The text refusing a call whose arguments do not fit the list, naming the service and the
// argument at fault; nothing when they fit. Optional arguments may be absent or null.
std::optional<std::string> refuse_arguments(std::string_view service,
                                            std::span<const ServiceArg> expected, const Json& args);

}  // namespace reelwise::shell
