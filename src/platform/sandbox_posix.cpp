#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sandbox.h"

namespace reelwise::platform {
namespace {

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

}  // namespace

bool sandbox_available() { return access(kBubblewrap, X_OK) == 0 && can_make_user_namespace(); }

}  // namespace reelwise::platform
