/*
 * Runs child processes on Windows and finds programs by bare name. spawn keeps the handles it
 * opens in local owners, so an early return closes what was opened so far; on success the process,
 * the job and the two reading ends move into the Spawned it returns. After that, kill and
 * set_paused act through the job and so reach the whole process tree, while wait watches only the
 * first process, then closes both handles and leaves the object empty. The name search goes
 * through a fixed list of folders before PATH, and the first match wins.
 */
#include <windows.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <memory>
#include <utility>

#include "platform/command_line.h"
#include "platform/path_rules.h"
#include "platform/process.h"
#include "platform/wide_text.h"
#include "platform/windows_error.h"

namespace reelwise::platform {
namespace {

// An owned HANDLE for the set-up steps of spawn.
class Handle {
 public:
  Handle() = default;
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, CreateJobObjectW as null. Folding both
  // into null lets one test of get() cover either.
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Handle() {
    if (handle_) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, nullptr); }

 private:
  HANDLE handle_ = nullptr;
};

struct PipeEnds {
  Handle read;
  Handle write;  // inheritable
};

Result<PipeEnds> make_pipe() {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inheritable, 0)) return last_windows_error();
  // Both ends get an owner before the next call, so a failure there closes them. The child needs
  // only the write end, so the read end loses its inherit flag.
  PipeEnds ends{Handle(read), Handle(write)};
  if (!SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0)) return last_windows_error();
  return ends;
}

// A job object that ends every process in it when its last handle closes, so that no engine
// outlives the host.
Result<Handle> make_job() {
  // With null security attributes the job handle is not inheritable. A copy in the child would
  // keep the job open after the host's own handle has closed.
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job.get()) return last_windows_error();
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits)) {
    return last_windows_error();
  }
  return job;
}

// The attribute list that lets the child inherit exactly `handles` and nothing else the host
// holds open.
class InheritedHandles {
 public:
  explicit InheritedHandles(std::array<HANDLE, 3> handles) : handles_(handles) {
    SIZE_T size = 0;
    // This first call is expected to fail; it only reports how many bytes the list needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_ = std::make_unique<char[]>(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
    ready_ = InitializeProcThreadAttributeList(list_, 1, 0, &size) &&
             UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                       sizeof(HANDLE) * handles_.size(), nullptr, nullptr);
  }
  ~InheritedHandles() {
    if (list_) DeleteProcThreadAttributeList(list_);
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  // Null when either set-up step failed, which is how spawn learns of it.
  LPPROC_THREAD_ATTRIBUTE_LIST list() const { return ready_ ? list_ : nullptr; }

 private:
  std::array<HANDLE, 3> handles_;
  std::unique_ptr<char[]> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool ready_ = false;
};

// Every process in the job, opened for suspending and resuming.
std::vector<Handle> processes_in(HANDLE job) {
  constexpr DWORD kMost = 1024;
  auto storage =
      std::make_unique<char[]>(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + kMost * sizeof(ULONG_PTR));
  auto* ids = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(storage.get());
  ids->NumberOfAssignedProcesses = kMost;
  std::vector<Handle> processes;
  if (!QueryInformationJobObject(
          job, JobObjectBasicProcessIdList, ids,
          sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + kMost * sizeof(ULONG_PTR), nullptr)) {
    return processes;
  }
  for (DWORD i = 0; i < ids->NumberOfProcessIdsInList; ++i) {
    // A process that has ended since the list was taken, or that may not be opened, is left out.
    Handle process(
        OpenProcess(PROCESS_SUSPEND_RESUME, FALSE, static_cast<DWORD>(ids->ProcessIdList[i])));
    if (process.get()) processes.push_back(std::move(process));
  }
  return processes;
}

// NtSuspendProcess and NtResumeProcess stop and start every thread of a process at once; Win32
// only offers them thread by thread.
using ProcessCall = LONG(NTAPI*)(HANDLE);

// Null when ntdll has no such export; set_paused then does nothing. The library is loaded in every
// Win32 process, so its handle needs no loading or freeing.
ProcessCall ntdll_call(const char* name) {
  return reinterpret_cast<ProcessCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

std::filesystem::path module_folder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    // A name that does not fit is cut off and the full buffer size is returned, so only a smaller
    // length proves it whole. Otherwise the buffer doubles: 260, 520, 1040.
    if (length < name.size()) return std::filesystem::path(name.substr(0, length)).parent_path();
    name.resize(name.size() * 2);
  }
}

std::filesystem::path system_folder(UINT(WINAPI* read)(LPWSTR, UINT)) {
  wchar_t buffer[MAX_PATH];
  const UINT length = read(buffer, MAX_PATH);
  // When the buffer is too small, these functions return the size they need, so a length of
  // MAX_PATH or more means the buffer holds no usable path.
  return length == 0 || length >= MAX_PATH ? std::filesystem::path{}
                                           : std::filesystem::path(std::wstring(buffer, length));
}

bool is_file(const std::filesystem::path& candidate) {
  const DWORD attributes = GetFileAttributesW(candidate.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

ReadPipe::ReadPipe(ReadPipe&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

ReadPipe& ReadPipe::operator=(ReadPipe&& other) noexcept {
  std::swap(handle_, other.handle_);
  return *this;
}

ReadPipe::~ReadPipe() { close(); }

std::ptrdiff_t ReadPipe::read(char* buffer, std::size_t size) {
  DWORD got = 0;
  // ReadFile takes a 32-bit count. Without the cap, a size of exactly 4 GiB would turn into 0;
  // with it, a large request just returns fewer bytes than asked.
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
  if (ReadFile(handle_, buffer, asked, &got, nullptr)) return got;
  // The child closed its end: the end of the stream.
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

void ReadPipe::close() {
  if (handle_) CloseHandle(std::exchange(handle_, nullptr));
}

// The source is left with id -1 and null handles, so its destructor does not end the child that
// now belongs here.
Process::Process(Process&& other) noexcept
    : id_(std::exchange(other.id_, -1)),
      process_(std::exchange(other.process_, nullptr)),
      job_(std::exchange(other.job_, nullptr)) {}

Process& Process::operator=(Process&& other) noexcept {
  std::swap(id_, other.id_);
  std::swap(process_, other.process_);
  std::swap(job_, other.job_);
  return *this;
}

Process::~Process() {
  if (!process_) return;
  // Ending it first keeps the wait below from lasting as long as the child cares to run.
  kill();
  wait();
}

void Process::kill() {
  if (job_) TerminateJobObject(job_, 1);
}

void Process::set_paused(bool paused) {
  if (!job_) return;
  static const ProcessCall suspend = ntdll_call("NtSuspendProcess");
  // Windows counts suspensions per thread, so two pauses in a row take two resumes before the
  // process runs again.
  static const ProcessCall resume = ntdll_call("NtResumeProcess");
  const ProcessCall call = paused ? suspend : resume;
  if (!call) return;
  for (const Handle& process : processes_in(job_)) call(process.get());
}

std::optional<int> Process::wait() {
  if (!process_) return std::nullopt;
  const bool ended = WaitForSingleObject(process_, INFINITE) == WAIT_OBJECT_0;
  DWORD code = 0;
  // The exit code has to be read before the handle is closed. Both handles are closed even when
  // the wait fails, so a second call returns nothing.
  const bool read = ended && GetExitCodeProcess(process_, &code);
  CloseHandle(std::exchange(process_, nullptr));
  // Closing the job ends whatever the process started and left running.
  CloseHandle(std::exchange(job_, nullptr));
  id_ = -1;
  if (!read) return std::nullopt;
  // Codes above the signed range turn negative: 0xC0000005 becomes -1073741819.
  return static_cast<int>(code);
}

Result<Spawned> spawn(const std::filesystem::path& program, const std::vector<std::string>& args) {
  auto has_nul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
  // The command line ends at its first NUL, so an argument holding one would cut off everything
  // after it.
  if (std::ranges::any_of(args, has_nul)) return Error{"an argument contains a NUL character"};
  auto line = windows_command_line(program, args);
  if (!line) return Error{"an argument is not valid UTF-8 text"};

  // The handle list only narrows what is inherited, so each handle in it must be inheritable
  // itself.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  Handle null_in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, 0, nullptr));
  if (!null_in.get()) return last_windows_error();
  auto out = make_pipe();
  if (!out) return Error{out.error()};
  auto err = make_pipe();
  if (!err) return Error{err.error()};
  auto job = make_job();
  if (!job) return Error{job.error()};

  InheritedHandles inherited({null_in.get(), out.value().write.get(), err.value().write.get()});
  if (!inherited.list()) return last_windows_error();
  STARTUPINFOEXW startup{};
  // The size is that of the extended structure, as EXTENDED_STARTUPINFO_PRESENT requires.
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = null_in.get();
  startup.StartupInfo.hStdOutput = out.value().write.get();
  startup.StartupInfo.hStdError = err.value().write.get();
  startup.lpAttributeList = inherited.list();

  // Started suspended, so that it is in the job before it can start anything itself.
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line, hence the mutable buffer. Inheritance must be
  // TRUE for the handle list to work.
  if (!CreateProcessW(program.c_str(), line.value().data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT |
                          CREATE_UNICODE_ENVIRONMENT,
                      nullptr, nullptr, &startup.StartupInfo, &started)) {
    return last_windows_error();
  }
  Handle thread(started.hThread);
  Handle child(started.hProcess);
  if (!AssignProcessToJobObject(job.value().get(), child.get())) {
    // The child is still suspended and outside the job, so closing the job would not end it. The
    // error is saved first because TerminateProcess can overwrite it.
    Error failed = last_windows_error();
    TerminateProcess(child.get(), 1);
    return failed;
  }
  Process process(static_cast<int>(started.dwProcessId), child.release(), job.value().release());
  ResumeThread(thread.get());
  // The host's write ends close when the locals go out of scope here. If one stayed open, reading
  // would never reach the end of the stream.
  return Spawned{std::move(process), ReadPipe(out.value().read.release()),
                 ReadPipe(err.value().read.release())};
}

Result<std::filesystem::path> search_program(const std::string& name) {
  auto wide_name = to_wide(name);
  if (!wide_name || !is_plain_name(name)) return windows_error(ERROR_FILE_NOT_FOUND);
  // The system and Windows folders come before PATH, so a program of the same name on PATH does
  // not hide theirs.
  std::vector<std::filesystem::path> folders{module_folder(), system_folder(GetSystemDirectoryW),
                                             system_folder(GetWindowsDirectoryW)};
  const wchar_t* path_variable = _wgetenv(L"PATH");
  std::wstring_view entries = path_variable ? path_variable : L"";
  while (!entries.empty()) {
    const std::size_t end = entries.find(L';');
    const std::wstring_view entry = entries.substr(0, end);
    entries = end == std::wstring_view::npos ? std::wstring_view{} : entries.substr(end + 1);
    // Relative entries (and the empty one) would mean the current folder: never searched.
    if (is_full_path(to_utf8(entry))) folders.emplace_back(std::wstring(entry));
  }
  for (const auto& folder : folders) {
    // A folder whose lookup failed is empty, and joining the name to it would give a path relative
    // to the current folder.
    if (folder.empty()) continue;
    auto candidate = folder / wide_name.value();
    if (is_file(candidate)) return candidate;
  }
  return windows_error(ERROR_FILE_NOT_FOUND);
}

}  // namespace reelwise::platform
