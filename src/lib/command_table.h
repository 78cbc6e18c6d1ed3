#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"
#include "lib/result.h"

namespace reelwise {

enum class ArgType {
  kText,      // a JSON string
  kTextList,  // a JSON array of strings
  kAny,       // any JSON value
};

struct ArgSpec {
  std::string name;
  ArgType type;
};

enum class RunsOn {
  kImmediate,  // on the thread that dispatched the call; must stay short
  kTask,       // on a worker thread of its own
};

// A command's body: it receives the call's arguments already checked against the command's
// argument list, so each listed argument is present with its declared type.
using Handler = std::function<Result<Json>(const Json& args)>;

// A task's body bound to one call's arguments.
using TaskBody = std::function<Result<Json>()>;

// One row of the command table.
struct Command {
  std::string name;
  std::vector<ArgSpec> args;
  RunsOn runs;
  Handler handler{};
  // For a task that must note the call the moment it arrives: runs on the dispatching thread, in
  // call order, and answers the body a worker then runs instead of `handler`. What the body holds
  // is released when it is destroyed, whether it ran or not.
  std::function<TaskBody(const Json& args)> bind_task{};
};

// The longest text a command argument may be, in bytes, alone or as an item of a list; an argument
// of any JSON value may not be longer written as compact JSON. Longer arguments are refused before
// the command runs, so no page can make the host hold or pass on arbitrary amounts of text.
inline constexpr std::size_t kMaxArgumentText = 64 * 1024;

// The host commands by name. Each unit adds its own rows; nothing outside the table is callable.
class CommandTable {
 public:
  void add(Command command);

  // The named command when `args` fits its argument list; otherwise the text that refuses the
  // call, naming the command and the argument at fault. Arguments not in the list are ignored.
  // A text longer than kMaxArgumentText does not fit.
  Result<const Command*> check_call(std::string_view name, const Json& args) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace reelwise
