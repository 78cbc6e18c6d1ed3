#include "platform/sandbox.h"

namespace reelwise::platform {

// Windows has no bubblewrap: the engine runs as spawn() runs it, inside its job object.
bool sandbox_available() { return false; }

Result<Spawned> spawn_confined(const std::filesystem::path& program,
                               const std::vector<std::string>& args, const WriteGrants&) {
  return spawn(program, args);
}

}  // namespace reelwise::platform
