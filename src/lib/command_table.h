#pragma once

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

// One row of the command table.
struct Command {
  std::string name;
  std::vector<ArgSpec> args;
  RunsOn runs;
  Handler handler;
};

// The host commands by name. Each unit adds its own rows; nothing outside the table is callable.
class CommandTable {
 public:
  void add(Command command);

  // The named command when `args` fits its argument list; otherwise the text that refuses the
  // call, naming the command and the argument at fault. Arguments not in the list are ignored.
  Result<const Command*> check_call(std::string_view name, const Json& args) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace reelwise
