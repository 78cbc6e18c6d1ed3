#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/path_text.h"
#include "platform/sandbox.h"

namespace reelwise::platform {
namespace {

namespace fs = std::filesystem;

// Where Debian's WebKitGTK looks for bubblewrap.
constexpr const char* kBubblewrap = "/usr/bin/bwrap";

// Tries the namespace in a child, so this process keeps its own.
bool can_make_user_namespace() {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The confinement every confined process gets. bubblewrap's own process leads the process group
// that spawn() makes (no new session), so signals to the group reach the program, and
// --die-with-parent ends the program with it.
const std::vector<std::string> kConfinement = {"--die-with-parent",
                                               "--unshare-all",
                                               "--cap-drop",
                                               "ALL",
                                               "--ro-bind",
                                               "/",
                                               "/",
                                               "--dev",
                                               "/dev",
                                               "--proc",
                                               "/proc"};

// The devices that hardware encoders open, kept in the confined device view: the GPU render
// nodes, and every NVIDIA device node (their names start with "nvidia").
std::vector<std::string> gpu_devices() {
  std::vector<std::string> devices{"/dev/dri"};
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/dev", ignored)) {
    if (path_text(entry.path().filename()).starts_with("nvidia")) {
      devices.push_back(path_text(entry.path()));
    }
  }
  return devices;
}

// bubblewrap's arguments for the program. Later mounts cover earlier ones, so the read-only
// folders come after the writable ones.
std::vector<std::string> confined_args(const fs::path& program,
                                       const std::vector<std::string>& args,
                                       const WriteGrants& grants) {
  std::vector<std::string> bwrap_args = kConfinement;
  auto mount = [&bwrap_args](const char* option, const std::string& path) {
    bwrap_args.insert(bwrap_args.end(), {option, path, path});
  };
  for (const std::string& device : gpu_devices()) mount("--dev-bind-try", device);
  for (const fs::path& folder : grants.writable) mount("--bind-try", path_text(folder));
  for (const fs::path& folder : grants.read_only) mount("--ro-bind-try", path_text(folder));
  bwrap_args.push_back("--");
  bwrap_args.push_back(path_text(program));
  bwrap_args.insert(bwrap_args.end(), args.begin(), args.end());
  return bwrap_args;
}

}  // namespace

bool sandbox_available() {
  static const bool available = access(kBubblewrap, X_OK) == 0 && can_make_user_namespace();
  return available;
}

Result<Spawned> spawn_confined(const fs::path& program, const std::vector<std::string>& args,
                               const WriteGrants& grants) {
  if (!sandbox_available()) return spawn(program, args);
  return spawn(kBubblewrap, confined_args(program, args, grants));
}

}  // namespace reelwise::platform
