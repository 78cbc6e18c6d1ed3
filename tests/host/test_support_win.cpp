// The Windows side of the test support that asks the operating system.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "ffmpeg/platform_key.h"
#include "lib/config.h"
#include "platform/command_line.h"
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

void set_environment(const std::string& name, const std::string& value) {
  _wputenv_s(platform::to_wide(name).value().c_str(), platform::to_wide(value).value().c_str());
}

// An empty value removes the variable.
void unset_environment(const std::string& name) {
  _wputenv_s(platform::to_wide(name).value().c_str(), L"");
}

namespace {

// Starts the command line in Linux's shell through wine without waiting for it.
void start_shell(const std::string& command) {
  auto line = platform::windows_command_line(L"/bin/sh", {"-c", command});
  if (!line) throw std::runtime_error("not UTF-8: " + command);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(L"/bin/sh", line->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    throw std::runtime_error("could not start the shell");
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

}  // namespace

// Wine starts Linux programs but can neither wait for them nor read their exit code, so the
// shell writes the code into a file, which appears whole (written beside and renamed), and the
// test waits for that file.
void run_shell(const std::string& command) {
  TempDir status_dir;
  const std::string status = shell_path(status_dir.path()) + "/status";
  start_shell("(" + command + "); echo $? > '" + status + ".next' && mv '" + status + ".next' '" +
              status + "'");
  for (int tries = 0; tries < 6000; ++tries) {
    std::ifstream code(status_dir.path() / "status");
    int exit_code = -1;
    if (code >> exit_code) {
      if (exit_code != 0) throw std::runtime_error("failed: " + command);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("no end after a minute: " + command);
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

// Windows keeps one peak working set for the life of the process, so the peak while `work` runs
// is found by reading the working set every millisecond meanwhile.
long peak_growth_kb(const std::function<void()>& work) {
  const long before = working_set_kb();
  std::atomic<long> peak = before;
  {
    std::jthread sampler([&peak](std::stop_token stop) {
      while (!stop.stop_requested()) {
        peak = std::max(peak.load(), working_set_kb());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    work();
  }
  return std::max(peak.load(), working_set_kb()) - before;
}

bool process_running(int pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return false;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

}  // namespace reelwise::testing
