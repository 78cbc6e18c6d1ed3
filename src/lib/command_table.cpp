/*
 * Keeps the commands by name and judges a call's arguments against the row it names. `check_call`
 * finds the row, then walks its declared arguments in order, testing presence, type and length,
 * and stops at the first that fails. The type test has to come before the length test, which reads
 * the value as its declared type.
 */
#include "lib/command_table.h"

#include <algorithm>
#include <utility>

namespace reelwise {
namespace {

bool is_text_list(const Json& value) {
  return value.is_array() &&
         std::ranges::all_of(value, [](const Json& item) { return item.is_string(); });
}

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::kText:
      return value.is_string();
    case ArgType::kTextList:
      return is_text_list(value);
    case ArgType::kList:
      return value.is_array();
    case ArgType::kBoolean:
      return value.is_boolean();
    case ArgType::kCount:
      // In parsed JSON, 3 is stored as unsigned and passes; -1 and 3.0 do not.
      return value.is_number_unsigned();
    case ArgType::kAny:
      return true;
  }
  return false;
}

bool too_long(const Json& text) {
  // `get_ref` reads the string without copying it, and throws on any other type.
  return text.get_ref<const std::string&>().size() > kMaxArgumentText;
}

// Whether an argument of its type is longer than it may be: a text, any text of a list of texts,
// or any other list or value written as compact JSON. True, false and counts are never too long.
bool is_too_long(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::kText:
      return too_long(value);
    case ArgType::kTextList:
      return std::ranges::any_of(value, too_long);
    case ArgType::kList:
    case ArgType::kAny:
      // Quotes and escapes count here: a plain text of 65,535 bytes fits as `kText`, but dumps to
      // 65,537 bytes and is too long as `kAny`.
      return value.dump().size() > kMaxArgumentText;
    case ArgType::kBoolean:
    case ArgType::kCount:
      return false;
  }
  return false;
}

std::string type_name(ArgType type) {
  switch (type) {
    case ArgType::kText:
      return "a string";
    case ArgType::kTextList:
      return "a list of strings";
    case ArgType::kList:
      return "a list";
    case ArgType::kBoolean:
      return "true or false";
    case ArgType::kCount:
      return "a whole number, 0 or more";
    case ArgType::kAny:
      return "a JSON value";
  }
  return {};
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

void CommandTable::add(Command command) {
  // The key is a copy because the row keeps its own name for error texts. A second row of the same
  // name replaces the first.
  std::string name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

Result<const Command*> CommandTable::check_call(std::string_view name, const Json& args) const {
  auto found = commands_.find(name);
  if (found == commands_.end()) return Error{"unknown command " + in_quotes(name)};
  const Command& command = found->second;
  if (!args.is_null() && !args.is_object()) {
    return Error{command.name + ": the arguments must be a JSON object"};
  }
  for (const ArgSpec& spec : command.args) {
    const bool optional = spec.presence == Presence::kOptional;
    const bool given = args.is_object() && args.contains(spec.name);
    // Null counts as absent only for an optional argument; a required one goes on to the type
    // test, which null passes only as `kAny`.
    if (!given || (optional && args.at(spec.name).is_null())) {
      if (optional) continue;
      return Error{command.name + ": missing argument " + in_quotes(spec.name)};
    }
    const Json& value = args.at(spec.name);
    if (!has_type(value, spec.type)) {
      return Error{command.name + ": argument " + in_quotes(spec.name) + " must be " +
                   type_name(spec.type)};
    }
    if (is_too_long(value, spec.type)) {
      return Error{command.name + ": argument " + in_quotes(spec.name) + " is too long"};
    }
  }
  // The map keeps its entries in place, so this pointer stays valid while rows with other names
  // are added.
  return &command;
}

}  // namespace reelwise
