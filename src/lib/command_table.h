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

// How a call is answered: once, with the command's JSON result or an error text. It may be called
// from any thread.
using Reply = std::function<void(Result<Json>)>;

enum class ArgType {
  kText,      // a JSON string
  kTextList,  // a JSON array of strings
  kList,      // a JSON array of any values
  kBoolean,   // true or false
  kCount,     // a whole number, 0 or more
  kAny,       // any JSON value
};

enum class Presence {
  kRequired,  // present and of its type
  kOptional,  // absent, null, or of its type
};

struct ArgSpec {
  std::string name;
  ArgType type;
  Presence presence = Presence::kRequired;
};

enum class RunsOn {
  kImmediate,  // on the thread that dispatched the call; must stay short
  kTask,       // on a worker thread of its own
};

// A command's body. It receives the call's arguments already checked against the command's
// argument list and answers through `reply` exactly once: before it returns, or later (from a
// dialog's response, or a worker of its own).
using Handler = std::function<void(const Json& args, Reply reply)>;

// A task's body bound to one call's arguments; it answers through `reply` as a handler does.
using TaskBody = std::function<void(Reply reply)>;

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
  // A check of the call beyond its argument types, run on the dispatching thread before anything
  // else; a call it refuses is answered with its text at once and never runs.
  std::function<Status(const Json& args)> check{};
};

// The longest text a command argument may be, in bytes, alone or as an item of a list; an argument
// of any other JSON value may not be longer written as compact JSON. Longer arguments are refused
// before the command runs, so no page can make the host hold or pass on arbitrary amounts of text.
inline constexpr std::size_t kMaxArgumentText = 64 * 1024;

// Everything the page may call, by name: the host's commands (run_ffmpeg, unique_path, ...) and the
// shell's services, whose names carry the prefix of their area (dialog.open, updater.check, ...).
// Each unit adds its own rows; nothing outside the table is callable.
class CommandTable {
 public:
  void add(Command command);

  // The named command when `args` fits its argument list; otherwise the text that refuses the
  // call, naming the command and the argument at fault. A call without arguments may come with
  // null for them; arguments not in the list are ignored. A text longer than kMaxArgumentText does
  // not fit.
  Result<const Command*> check_call(std::string_view name, const Json& args) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace reelwise
