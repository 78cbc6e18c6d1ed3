#include "test_support.h"

#include <sodium.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "lib/config.h"

namespace reelwise::testing {

// The parts of this file that ask the operating system; test_support_win.cpp holds the Windows
// side of those that the Windows suites use.
#ifndef _WIN32
TempDir::TempDir() {
  // mkdtemp writes the unique name over the X's, so the pattern must be a writable string, not a
  // temporary path or a literal.
  std::string pattern = (std::filesystem::temp_directory_path() / "reelwise-test-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

void run_shell(const std::string& command) {
  // Any status but zero throws, so a failed setup command stops the test at once.
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string shell_path(const std::filesystem::path& path) { return path.string(); }

void set_environment(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}

void unset_environment(const std::string& name) { unsetenv(name.c_str()); }
#endif

TempDir::~TempDir() {
  // What a test sealed, such as an installed engine folder, is made writable first: Windows
  // removes no read-only file, and Linux nothing from a read-only folder but for root. Links are
  // left as they are, never what they point to.
  std::error_code ignored;
  // Written out instead of a range-based for, whose step could throw, and a destructor must not. A
  // folder is made writable when it is visited, before its entries are.
  for (auto entry = std::filesystem::recursive_directory_iterator(path_, ignored);
       entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
    std::filesystem::permissions(
        entry->path(), std::filesystem::perms::owner_write,
        std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps Windows from turning line feeds into CR LF. The temporary stream closes at
  // the end of the statement, so the bytes can be read back right after the call.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_all(platform::ReadPipe& pipe) {
  std::string text;
  char buffer[4096];
  // Zero and negative results both end the loop; what came before an error is still returned.
  for (std::ptrdiff_t got; (got = pipe.read(buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::string sha256_of(const std::filesystem::path& file) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::ifstream in(file, std::ios::binary);
  std::vector<char> piece(1 << 20);
  // The last read usually gets less than a full piece and fails, yet its bytes count, hence the
  // test of gcount. A file of 2.5 MiB gives two full pieces and one of 524288 bytes; an empty file
  // gives the hash of nothing.
  while (in.read(piece.data(), piece.size()) || in.gcount() > 0) {
    crypto_hash_sha256_update(&state, reinterpret_cast<unsigned char*>(piece.data()), in.gcount());
  }
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  // Two digits for each of the 32 bytes and one place for the closing NUL: 65.
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

#ifndef _WIN32
StandInEngine::StandInEngine() {
  // These settings hold for the whole process. PATH leads to an empty folder so that no engine of
  // the computer can step in when the links are not found.
  setenv("XDG_DATA_HOME", data_home_.path().c_str(), 1);
  setenv("PATH", empty_path_.path().c_str(), 1);
  std::filesystem::create_directories(engine_dir());
  for (const char* name : {"ffmpeg", "ffprobe"}) {
    std::filesystem::create_symlink(REELWISE_ENGINE_STAND_IN, engine_dir() / name);
  }
}
#endif

std::filesystem::path StandInEngine::engine_dir() const {
  return data_home_.path() / config::kAppId / "ffmpeg";
}

void RecordingSink::emit(const std::string& event, Json payload) {
  std::lock_guard guard(lock_);
  // Adding and waking happen under the lock, so a waiting test cannot miss an event between its
  // check and its sleep.
  events_.emplace_back(event, std::move(payload));
  changed_.notify_all();
}

std::vector<std::string> RecordingSink::lines_of(const std::string& job) const {
  std::lock_guard guard(lock_);
  return lines_locked(job);
}

// The caller must hold lock_, as lines_of does and as the wait in wait_for_lines does whenever it
// checks its condition.
std::vector<std::string> RecordingSink::lines_locked(const std::string& job) const {
  std::vector<std::string> lines;
  for (const auto& [event, payload] : events_) {
    if (event == "ffmpeg-line" && payload.at("job") == job) lines.push_back(payload.at("line"));
  }
  return lines;
}

bool RecordingSink::wait_for_lines(const std::string& job, std::size_t count) const {
  std::unique_lock guard(lock_);
  // Lines that are already there count, so it returns at once if enough came before the call.
  // False means that ten seconds passed without them.
  return changed_.wait_for(guard, std::chrono::seconds(10),
                           [&] { return lines_locked(job).size() >= count; });
}

#ifndef _WIN32
namespace {

// A field of /proc/self/status in kB, such as "VmRSS" or "VmHWM"; -1 when it is missing.
long status_kb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The colon keeps a field from matching a longer name. stol skips the blanks before the number
    // and stops at the unit.
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace

// Counts the highest point during the work, not what is left after it: from 20000 kB with a peak
// of 26000 the answer is 6000, even if all of it was freed again.
long peak_growth_kb(const std::function<void()>& work) {
  // Lets VmHWM, the peak resident size, start again from the current resident size.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = status_kb("VmRSS");
  work();
  return status_kb("VmHWM") - before;
}

bool process_running(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string id, name, state;
  if (!(stat >> id >> name >> state)) return false;
  // A zombie has ended and only waits for its parent to collect it, so it counts as not running.
  return state != "Z" && state != "X";
}
#endif

bool wait_until_ended(int pid) {
  // A thousand tries 10 ms apart, about ten seconds in all.
  for (int tries = 0; tries < 1000; ++tries) {
    if (!process_running(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

#ifndef _WIN32
namespace {

// The arguments of a process as /proc shows them; empty once it is gone.
std::vector<std::string> command_line(const std::filesystem::path& process) {
  std::ifstream in(process / "cmdline", std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  for (std::size_t start = 0; start < text.size();) {
    // Each argument ends with a NUL, so "a", NUL, "b", NUL gives two, and an empty argument is
    // kept. Should the last NUL be absent, substr clips the oversized length and the loop ends.
    std::size_t end = text.find('\0', start);
    args.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return args;
}

std::optional<int> running_process(const std::filesystem::path& program,
                                   const std::string& marker) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    // Only folders named by digits alone are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    auto args = command_line(entry.path());
    // The marker must equal a whole argument. A process that ended since the listing has no
    // arguments and is passed over.
    if (!args.empty() && args[0] == program.string() &&
        std::ranges::find(args, marker) != args.end())
      return std::stoi(name);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> find_process(const std::filesystem::path& program, const std::string& marker) {
  for (int tries = 0; tries < 1000; ++tries) {
    // Tried again because the process may not have started yet, or may not yet show its own
    // arguments.
    if (auto pid = running_process(program, marker)) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}
#endif

}  // namespace reelwise::testing
