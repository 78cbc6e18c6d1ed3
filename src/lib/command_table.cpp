#include "lib/command_table.h"

#include <algorithm>
#include <utility>

namespace reelwise {
namespace {

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::kText:
      return value.is_string();
    case ArgType::kTextList:
      return value.is_array() &&
             std::ranges::all_of(value, [](const Json& item) { return item.is_string(); });
    case ArgType::kAny:
      return true;
  }
  return false;
}

bool too_long(const Json& text) {
  return text.get_ref<const std::string&>().size() > kMaxArgumentText;
}

// Whether an argument is longer than it may be: a text, any text of a list, or a whole value
// written as compact JSON.
bool is_too_long(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::kText:
      return too_long(value);
    case ArgType::kTextList:
      return std::ranges::any_of(value, too_long);
    case ArgType::kAny:
      return value.dump().size() > kMaxArgumentText;
  }
  return false;
}

std::string type_name(ArgType type) {
  switch (type) {
    case ArgType::kText:
      return "a string";
    case ArgType::kTextList:
      return "a list of strings";
    case ArgType::kAny:
      return "a JSON value";
  }
  return {};
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

void CommandTable::add(Command command) {
  std::string name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

Result<const Command*> CommandTable::check_call(std::string_view name, const Json& args) const {
  auto found = commands_.find(name);
  if (found == commands_.end()) return Error{"unknown command " + in_quotes(name)};
  const Command& command = found->second;
  // A call without arguments may come as null; anything else must be an object of arguments.
  if (!args.is_null() && !args.is_object()) {
    return Error{command.name + ": the arguments must be a JSON object"};
  }
  for (const ArgSpec& spec : command.args) {
    if (args.is_null() || !args.contains(spec.name)) {
      return Error{command.name + ": missing argument " + in_quotes(spec.name)};
    }
    if (!has_type(args.at(spec.name), spec.type)) {
      return Error{command.name + ": argument " + in_quotes(spec.name) + " must be " +
                   type_name(spec.type)};
    }
    if (is_too_long(args.at(spec.name), spec.type)) {
      return Error{command.name + ": argument " + in_quotes(spec.name) + " is too long"};
    }
  }
  return &command;
}

}  // namespace reelwise
