// The Windows side of the test support that asks the operating system.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "ffmpeg/platform_key.h"
#include "lib/config.h"
#include "platform/process.h"
#include "platform/wide_text.h"
#include "test_support.h"

namespace reelwise::testing {

TempDir::TempDir() {
  std::random_device random;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("reelwise-test-" + std::to_string(random()) + std::to_string(random()));
    if (std::filesystem::create_directory(path_)) return;
  }
}

StandInEngine::StandInEngine() {
  _wputenv_s(L"XDG_DATA_HOME", data_home_.path().c_str());
  _wputenv_s(L"PATH", empty_path_.path().c_str());
  std::filesystem::create_directories(engine_dir());
  // A copy under each engine file name: links need a privilege on Windows.
  for (const char* name : {"ffmpeg", "ffprobe"}) {
    std::filesystem::copy_file(REELWISE_ENGINE_STAND_IN,
                               engine_dir() / ffmpeg::engine_file_name(name));
  }
}

void set_env(const std::string& name, const std::string& value) {
  _wputenv_s(platform::to_wide(name).value().c_str(), platform::to_wide(value).value().c_str());
}

// An empty value removes the variable.
void unset_env(const std::string& name) { set_env(name, ""); }

void run_shell(const std::string& command) {
  auto spawned = platform::spawn(L"/bin/sh", {"-c", command});
  if (!spawned) throw std::runtime_error("could not start the shell: " + spawned.error());
  char buffer[4096];
  while (spawned.value().out.read(buffer, sizeof buffer) > 0) {
  }
  while (spawned.value().err.read(buffer, sizeof buffer) > 0) {
  }
  if (spawned.value().process.wait() != 0) throw std::runtime_error("failed: " + command);
}

// Wine's kernel32 exports the mapping from a Windows path to the Linux one.
std::string shell_path(const std::filesystem::path& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  static const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) throw std::runtime_error("the Windows suites run Linux programs only under wine");
  char* converted = convert(path.c_str());
  if (!converted) throw std::runtime_error("wine has no Linux path for a test file");
  std::string text = converted;
  HeapFree(GetProcessHeap(), 0, converted);
  return text;
}

namespace {

long working_set_kb() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<long>(counters.WorkingSetSize / 1024);
}

}  // namespace

// Windows keeps a peak of the working set that cannot be started again, so a thread samples the
// working set every millisecond while the work runs.
long peak_growth_kb(const std::function<void()>& work) {
  const long before = working_set_kb();
  std::atomic<long> peak = before;
  std::atomic<bool> done = false;
  std::thread sampler([&] {
    while (!done) {
      peak = std::max(peak.load(), working_set_kb());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  work();
  peak = std::max(peak.load(), working_set_kb());
  done = true;
  sampler.join();
  return peak - before;
}

bool process_running(int pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return false;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

}  // namespace reelwise::testing
