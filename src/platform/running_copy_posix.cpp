/*
 * Finds the running program's file through /proc, checks write access to a folder and replaces the
 * process image with execv.
 */
#include <unistd.h>

#include <system_error>

#include "platform/os_error.h"
#include "platform/running_copy.h"

namespace reelwise::platform {

Result<std::filesystem::path> running_program() {
  std::error_code failed;
  auto program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return Error{failed.message()};
  return program;
}

bool can_write_into(const std::filesystem::path& dir) {
  // Changing a folder's entries takes both write and search permission on the folder itself.
  return access(dir.c_str(), W_OK | X_OK) == 0;
}

Error replace_process(const std::filesystem::path& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  return os_error();
}

}  // namespace reelwise::platform
