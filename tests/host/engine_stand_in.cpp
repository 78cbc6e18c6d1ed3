// Stands in for an engine program in the host tests. Each argument is one step, done in order.
// Steps are written NAME=VALUE, never NAME:VALUE, which the runner would take for a protocol:
//   out=TEXT  err=TEXT     write TEXT to stdout / stderr; \n \r \\ and \xHH are unescaped
//   lines=N:LEN            N stdout lines, each LEN copies of one letter ('a' for the first, ...)
//   errlines=N             stderr lines "line 1" ... "line N"
//   outflood=N  errflood=N N bytes on stdout / stderr ('o' / 'e'), without any line feed
//   pid                    the own process id and a line feed on stdout
//   child                  starts a process that sleeps for a minute; its id and a line feed on
//                          stdout
//   fds                    "fds:" and the numbers of open descriptors above 2 on stdout
//   stdin                  "stdin:" and the count of bytes read from stdin on stdout
//   write=TEXT             writes TEXT (unescaped) into the file named by the last argument,
//                          as a conversion writes its output
//   sleep=MS  exit=CODE  signal=N
//   argv                   every later argument on its own stdout line; ends the steps
// An argument naming a file whose name ends in ".steps" stands for the steps written in it, one a
// line, so that an argument list the host accepts for a conversion or a probe can carry steps.
// Other arguments are no steps and do nothing. File names are UTF-8 on both systems. The Windows
// build has no "fds" step and no signals; its "child" is a second copy of itself that sleeps, and
// "argv" writes UTF-8.
#ifdef _WIN32
#include <windows.h>
// After windows.h, which these need.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written <= 0) std::exit(3);
    bytes.remove_prefix(written);
  }
}

std::string unescape(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    char kind = text[++i];
    if (kind == 'n') bytes += '\n';
    if (kind == 'r') bytes += '\r';
    if (kind == '\\') bytes += '\\';
    if (kind == 'x') {
      bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    }
  }
  return bytes;
}

void flood(int fd, char byte, long count) {
  const std::string piece(64 * 1024, byte);
  for (; count > 0; count -= static_cast<long>(piece.size())) {
    write_all(fd, std::string_view(piece).substr(0, std::min<long>(count, piece.size())));
  }
}

// The child keeps the parent's pipes open, as a helper the engine started would.
#ifdef _WIN32
void start_child() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\" sleep=60000";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &started)) {
    std::exit(4);
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  write_all(1, std::to_string(started.dwProcessId) + "\n");
}

// The arguments as the host sent them: the UTF-16 command line split by the system's rules and
// written as UTF-8, where main's own arguments would be in the ANSI code page.
std::vector<std::string> utf8_arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
    arg.pop_back();
    args.push_back(arg);
  }
  LocalFree(wide);
  return args;
}
#else
void start_child() {
  pid_t child = fork();
  if (child == 0) {
    std::this_thread::sleep_for(std::chrono::minutes(1));
    _exit(0);
  }
  write_all(1, std::to_string(child) + "\n");
}
#endif

std::string numbered_lines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += "line " + std::to_string(n) + "\n";
  return text;
}

#ifndef _WIN32
std::string open_descriptors() {
  std::string text = "fds:";
  for (int fd = 3; fd < 1024; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) text += " " + std::to_string(fd);
  }
  return text + "\n";
}
#endif

std::string stdin_count() {
  char buffer[256];
  long total = 0;
  for (ssize_t got; (got = read(0, buffer, sizeof buffer)) > 0;) total += got;
  return "stdin:" + std::to_string(total) + "\n";
}

// The file named by UTF-8 text, which std::filesystem::path would read from a std::string in the
// ANSI code page on Windows.
std::filesystem::path file_named(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream file(file_named(name), std::ios::binary | std::ios::trunc);
  if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) std::exit(5);
}

std::vector<std::string> steps_of(const std::vector<std::string>& args) {
  std::vector<std::string> steps;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::ifstream file(arg.ends_with(".steps") ? file_named(arg) : std::filesystem::path());
    if (!file) {
      steps.push_back(arg);
      continue;
    }
    for (std::string line; std::getline(file, line);) steps.push_back(line);
  }
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  // Bytes go out as they are, without line feeds turned into CR LF.
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  const std::vector<std::string> args = utf8_arguments();
#else
  const std::vector<std::string> args(argv, argv + argc);
#endif
  const std::vector<std::string> steps = steps_of(args);
  const int count = static_cast<int>(steps.size());
  for (int i = 0; i < count; ++i) {
    std::string_view step = steps[i];
    std::string_view value = step.substr(step.find('=') + 1);
    if (step.starts_with("out=")) write_all(1, unescape(value));
    if (step.starts_with("err=")) write_all(2, unescape(value));
    if (step.starts_with("write=")) write_file(args.back(), unescape(value));
    if (step.starts_with("errlines=")) write_all(2, numbered_lines(std::stoi(std::string(value))));
    if (step.starts_with("lines=")) {
      int count = std::stoi(std::string(value));
      int length = std::stoi(std::string(value.substr(value.find(':') + 1)));
      for (int n = 0; n < count; ++n) {
        write_all(1, std::string(length, static_cast<char>('a' + n % 26)) + "\n");
      }
    }
    if (step.starts_with("outflood=")) flood(1, 'o', std::stol(std::string(value)));
    if (step.starts_with("errflood=")) flood(2, 'e', std::stol(std::string(value)));
    if (step == "pid") write_all(1, std::to_string(getpid()) + "\n");
    if (step == "child") start_child();
#ifndef _WIN32
    if (step == "fds") write_all(1, open_descriptors());
#endif
    if (step == "stdin") write_all(1, stdin_count());
    if (step.starts_with("sleep=")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(std::string(value))));
    }
    if (step.starts_with("exit=")) return std::stoi(std::string(value));
#ifndef _WIN32
    if (step.starts_with("signal=")) raise(std::stoi(std::string(value)));
#endif
    if (step == "argv") {
      for (int k = i + 1; k < count; ++k) write_all(1, steps[k] + "\n");
      return 0;
    }
  }
  return 0;
}
