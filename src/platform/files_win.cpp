#include <windows.h>

#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/path_rules.h"
#include "platform/path_text.h"
#include "platform/wide_text.h"
#include "platform/windows_error.h"

namespace reelwise::platform {
namespace {

// An open file or folder, closed when it goes out of scope.
class OpenHandle {
 public:
  OpenHandle(const std::wstring& path, DWORD access, DWORD creation, DWORD flags)
      : handle_(CreateFileW(path.c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            creation, flags, nullptr)) {}
  ~OpenHandle() {
    if (valid()) CloseHandle(handle_);
  }
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

  std::optional<BY_HANDLE_FILE_INFORMATION> info() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!valid() || !GetFileInformationByHandle(handle_, &info)) return std::nullopt;
    return info;
  }

 private:
  HANDLE handle_;
};

// A folder opened for as long as the object lives. It is opened without sharing deletion, so
// while it is open nobody can rename or remove it, and a name joined to the path it has now
// stays inside it.
class OpenFolder {
 public:
  explicit OpenFolder(const std::string& dir) : handle_(open(dir)) {}
  ~OpenFolder() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  // The volume's serial number and the folder's index on the volume.
  std::optional<FolderId> id() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle_ == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle_, &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return std::nullopt;
    }
    return FolderId{
        info.dwVolumeSerialNumber,
        (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  }

  // The entry `name` inside the folder as it is now, reached through the folder's final path,
  // so that no link on the way to it can lead elsewhere; nothing when the name is no plain name.
  std::optional<std::wstring> entry(const std::string& name) const {
    auto wide_name = to_wide(name);
    if (!wide_name || !is_plain_name(name)) return std::nullopt;
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length =
          GetFinalPathNameByHandleW(handle_, folder.data(), static_cast<DWORD>(folder.size()), 0);
      if (length == 0) return std::nullopt;
      if (length < folder.size()) {
        folder.resize(length);
        break;
      }
      folder.resize(length + 1);
    }
    if (!folder.ends_with(L'\\')) folder += L'\\';
    return folder + wide_name.value();
  }

 private:
  static HANDLE open(const std::string& dir) {
    auto path = to_wide(dir);
    if (!path) return INVALID_HANDLE_VALUE;
    // Backup semantics open a folder; without deletion shared, the folder cannot move.
    return CreateFileW(path->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  }

  HANDLE handle_;
};

// The volume's serial number and the file's index on it, for what the path reaches now; nothing
// when it cannot be opened.
std::optional<std::pair<DWORD, unsigned long long>> identity_of(const std::string& path) {
  const auto wide = to_wide(path);
  if (!wide) return std::nullopt;
  // Backup semantics open a folder too.
  const OpenHandle file(wide.value(), FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS);
  const auto info = file.info();
  if (!info) return std::nullopt;
  return std::pair{
      info->dwVolumeSerialNumber,
      (static_cast<unsigned long long>(info->nFileIndexHigh) << 32) | info->nFileIndexLow};
}

std::wstring lock_name(const FolderId& id) {
  return L"Local\\reelwise-folder-lock-" + std::to_wstring(id.device) + L"-" +
         std::to_wstring(id.inode);
}

bool rename_entry(const std::filesystem::path& from, const std::filesystem::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), 0) != 0;
}

}  // namespace

bool has_file_info(const std::string& path) {
  auto wide = to_wide(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return wide && GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data);
}

std::optional<FolderId> folder_id(const std::string& dir) { return OpenFolder(dir).id(); }

bool same_file(const std::string& a, const std::string& b) {
  const auto first = identity_of(a);
  return first && first == identity_of(b);
}

bool remove_file_in(const std::string& dir, const FolderId& expected, const std::string& name) {
  OpenFolder folder(dir);
  if (folder.id() != expected) return false;
  auto entry = folder.entry(name);
  if (!entry) return false;
  // Opened as a link itself, never what it points to; a folder cannot be opened this way.
  OpenHandle file(entry.value(), DELETE | FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT);
  auto info = file.info();
  if (!info || (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

Creation create_file_in(const std::string& dir, const FolderId& expected, const std::string& name) {
  OpenFolder folder(dir);
  if (folder.id() != expected) return Creation::kNotCreated;
  auto entry = folder.entry(name);
  if (!entry) return Creation::kNotCreated;
  OpenHandle file(entry.value(), GENERIC_WRITE, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
  if (file.valid()) return Creation::kCreated;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Creation::kTaken
                                                                     : Creation::kNotCreated;
}

std::optional<FolderLock> FolderLock::try_take(const std::filesystem::path& dir) {
  auto id = folder_id(path_text(dir));
  if (!id) return std::nullopt;
  // A semaphore, not a mutex: a mutex could be taken twice by one thread and must be released by
  // the thread that took it.
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, lock_name(id.value()).c_str());
  if (!semaphore) return std::nullopt;
  if (WaitForSingleObject(semaphore, 0) != WAIT_OBJECT_0) {
    CloseHandle(semaphore);
    return std::nullopt;
  }
  return FolderLock(semaphore);
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : semaphore_(std::exchange(other.semaphore_, nullptr)) {}

FolderLock::~FolderLock() {
  if (!semaphore_) return;
  ReleaseSemaphore(semaphore_, 1, nullptr);
  CloseHandle(semaphore_);
}

Status move_into_place(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (rename_entry(from, to)) return {};
    return last_windows_error();
  }
  // No exchange in one step here: the old folder goes aside under a fresh name, the new one takes
  // its place, and the old one then takes the new one's former name. When the new one cannot
  // move in, the old one is put back.
  std::filesystem::path aside = to;
  aside +=
      L".old-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
  if (!rename_entry(to, aside)) return last_windows_error();
  if (!rename_entry(from, to)) {
    Error failed = last_windows_error();
    rename_entry(aside, to);
    return failed;
  }
  // The new folder is in place whatever happens now; should the old one be unable to take the
  // new one's former name, it stays aside, next to `to`, for the caller's clean-up to miss
  // rather than for the finished move to be reported as failed.
  rename_entry(aside, from);
  return {};
}

}  // namespace reelwise::platform
