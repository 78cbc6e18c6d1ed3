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
  }
  return false;
}

bool too_long(const Json& text) {
  return text.get_ref<const std::string&>().size() > kMaxArgumentText;
}

// Whether a text, or any text of a list, is longer than an argument may be.
bool holds_too_long_text(const Json& value) {
  if (value.is_string()) return too_long(value);
  return std::ranges::any_of(value, too_long);
}

std::string type_name(ArgType type) {
  switch (type) {
    case ArgType::kText:
      return "a string";
    case ArgType::kTextList:
      return "a list of strings";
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
    if (holds_too_long_text(args.at(spec.name))) {
      return Error{command.name + ": argument " + in_quotes(spec.name) + " is too long"};
    }
  }
  return &command;
}

}  // namespace reelwise
