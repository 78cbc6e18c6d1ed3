#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/os_error.h"
#include "platform/path_text.h"
#include "platform/process.h"

namespace reelwise::platform {
namespace {

// An owned descriptor for the set-up steps of spawn.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

struct PipeFds {
  Fd read;
  Fd write;
};

Result<PipeFds> make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return os_error();
  return PipeFds{Fd(fds[0]), Fd(fds[1])};
}

// Every signal blocked for the calling thread while it lives. The child of vfork runs on this
// process's memory and stack until it has run exec, so no handler of ours may run in it before
// it has set its signals back to their defaults.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

// The program starts with no signal blocked and each signal at its default, apart from those the
// host ignores on purpose; SIGPIPE, which the host ignores for its own pipes, is not one of them.
void reset_signals() {
  struct sigaction to_default {};
  to_default.sa_handler = SIG_DFL;
  for (int number = 1; number < NSIG; ++number) {
    struct sigaction action {};
    if (sigaction(number, nullptr, &action) != 0) continue;
    bool ignored = !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
    if (!ignored || number == SIGPIPE) sigaction(number, &to_default, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs in the child between vfork and exec, on the host's memory: only system calls, nothing
// that allocates or touches the host's state. A failure is written to `report` as an errno value;
// exec success closes `report` instead.
[[noreturn]] void exec_child(pid_t parent, int in, int out, int err, int report, char** argv) {
  reset_signals();
  // The child dies with the host. If the host is already gone, the signal was missed.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  // A process group of its own, so that ending it also ends whatever it started.
  if (setpgid(0, 0) != 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
    int code = errno;
    (void)!write(report, &code, sizeof code);
    _exit(127);
  }
  // Descriptors opened elsewhere in the host without close-on-exec must not leak into the engine.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  execv(argv[0], argv);
  int code = errno;
  (void)!write(report, &code, sizeof code);
  _exit(127);
}

std::filesystem::path own_folder() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : self.parent_path();
}

bool is_runnable(const std::filesystem::path& candidate) {
  std::error_code error;
  return std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0;
}

}  // namespace

ReadPipe::ReadPipe(ReadPipe&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ReadPipe& ReadPipe::operator=(ReadPipe&& other) noexcept {
  std::swap(fd_, other.fd_);
  return *this;
}

ReadPipe::~ReadPipe() { close(); }

std::ptrdiff_t ReadPipe::read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t count = ::read(fd_, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

void ReadPipe::close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

Process::Process(Process&& other) noexcept : id_(std::exchange(other.id_, -1)) {}

Process& Process::operator=(Process&& other) noexcept {
  std::swap(id_, other.id_);
  return *this;
}

Process::~Process() {
  if (id_ < 0) return;
  kill();
  wait();
}

void Process::kill() {
  // The child leads its own process group. Until it is waited for, the ended child stays a
  // zombie, so neither its id nor its group's can have been reused.
  if (id_ >= 0) ::kill(-id_, SIGKILL);
}

void Process::set_paused(bool paused) {
  if (id_ >= 0) ::kill(-id_, paused ? SIGSTOP : SIGCONT);
}

std::optional<int> Process::wait() {
  if (id_ < 0) return std::nullopt;
  int status = 0;
  pid_t result;
  do {
    result = waitpid(id_, &status, 0);
  } while (result < 0 && errno == EINTR);
  id_ = -1;
  if (result < 0) return std::nullopt;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return std::nullopt;
}

Result<Spawned> spawn(const std::filesystem::path& program, const std::vector<std::string>& args) {
  auto has_nul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
  if (std::ranges::any_of(args, has_nul)) return Error{"an argument contains a NUL character"};

  // Everything the child uses is prepared before vfork.
  std::string program_text = path_text(program);
  std::vector<char*> argv{program_text.data()};
  std::vector<std::string> arg_copies = args;
  for (auto& arg : arg_copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  Fd null_in(open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (null_in.get() < 0) return os_error();
  auto out = make_pipe();
  if (!out) return Error{out.error()};
  auto err = make_pipe();
  if (!err) return Error{err.error()};
  auto report = make_pipe();
  if (!report) return Error{report.error()};

  // vfork, not fork: the host is large, and copying its page tables for a child that at once runs
  // exec cost more than the rest of starting a probe. This thread waits until the child has run
  // exec or ended.
  pid_t parent = getpid();
  pid_t child;
  int failure = 0;
  {
    SignalsBlocked blocked;
    child = vfork();
    if (child == 0) {
      exec_child(parent, null_in.get(), out.value().write.get(), err.value().write.get(),
                 report.value().write.get(), argv.data());
    }
    if (child < 0) failure = errno;
  }
  if (child < 0) return os_error(failure);

  // Set from both sides, so the group exists before either goes on; the child's own call is the
  // one that counts, and this one fails harmlessly once the child has run exec.
  setpgid(child, child);
  Process process(child);
  out.value().write = Fd();
  err.value().write = Fd();
  report.value().write = Fd();
  int code = 0;
  ssize_t got;
  do {
    got = ::read(report.value().read.get(), &code, sizeof code);
  } while (got < 0 && errno == EINTR);
  if (got == sizeof code) {
    process.wait();
    return os_error(code);
  }
  return Spawned{std::move(process), ReadPipe(out.value().read.release()),
                 ReadPipe(err.value().read.release())};
}

Result<std::filesystem::path> search_program(const std::string& name) {
  std::vector<std::filesystem::path> folders{own_folder()};
  const char* path_variable = std::getenv("PATH");
  std::string_view entries = path_variable ? path_variable : "";
  while (!entries.empty()) {
    std::size_t end = entries.find(':');
    std::string_view entry = entries.substr(0, end);
    entries = end == std::string_view::npos ? std::string_view{} : entries.substr(end + 1);
    // Relative entries (and the empty one) would mean the current folder: never searched.
    if (entry.starts_with('/')) folders.emplace_back(entry);
  }
  for (const auto& folder : folders) {
    if (folder.empty()) continue;
    auto candidate = folder / name;
    if (is_runnable(candidate)) return candidate;
  }
  return os_error(ENOENT);
}

}  // namespace reelwise::platform
