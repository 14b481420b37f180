/*
 * Creates, checks and removes swap files, relying on Windows' sharing rules and delete-on-close.
 * Create puts the new handle into pending_ and also gives it to a Win32SwapFile. From then on two
 * sides may close it, the file's destructor and ClosePending on the control thread, and the atomic
 * slot settles which one does. OwnerGone and Held learn about another viewer's file just by trying
 * to open it.
 */
#include "platform/windows/win32_swap_files.h"

#include <string>

#include "platform/files.h"
#include "platform/windows/win32_text.h"

namespace selfdoc {

// Keeps a reference to the slot in Win32SwapFiles, so a file must not outlive the object that
// created it.
class Win32SwapFile final : public SwapFile {
 public:
  Win32SwapFile(HANDLE handle, std::atomic<HANDLE>& pending) : handle_(handle), pending_(pending) {}
  ~Win32SwapFile() override {
    // Closed here, unless the control handler closed it already (it closes
    // only the file made last, while it is still pending).
    HANDLE pending = handle_;
    // When the exchange fails, pending receives what the slot held. Another handle there means
    // that a file made later took the slot, and this one is still ours to close; null is taken as
    // closed by the control handler.
    if (pending_.compare_exchange_strong(pending, nullptr) || pending != nullptr) CloseHandle(handle_);
  }
  Win32SwapFile(const Win32SwapFile&) = delete;
  Win32SwapFile& operator=(const Win32SwapFile&) = delete;

  bool Rewind() override { return SetFilePointerEx(handle_, LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0; }
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override {
    std::size_t done = 0;
    // Moves at most 16 MiB per call and stops at an error or when nothing moves. A short count is
    // the only sign of failure, so callers must compare it with count.
    while (done < count) {
      DWORD moved = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 24));
      if (!WriteFile(handle_, bytes + done, chunk, &moved, nullptr) || moved == 0) break;
      done += moved;
    }
    return done;
  }
  std::size_t Read(std::uint8_t* bytes, std::size_t count) override {
    std::size_t done = 0;
    while (done < count) {
      DWORD moved = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 24));
      if (!ReadFile(handle_, bytes + done, chunk, &moved, nullptr) || moved == 0) break;
      done += moved;
    }
    return done;
  }
  bool Commit() override { return FlushFileBuffers(handle_) != 0; }

 private:
  HANDLE handle_;
  std::atomic<HANDLE>& pending_;
};

namespace {

// The separator stays on: "C:\a.swp" gives the root "C:\", whereas "C:" would mean the current
// directory of that drive. A bare name gives ".".
std::wstring DirectoryOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) return L".";
  return Utf16Of(path.substr(0, separator + 1));
}

}  // namespace

std::int64_t Win32SwapFiles::FreeSpace(std::string_view path) {
  ULARGE_INTEGER available{};
  // Asks for the space open to this user, which a quota can make smaller than the disk's free
  // space; -1 means it could not be found out.
  if (!GetDiskFreeSpaceExW(DirectoryOf(path).c_str(), &available, nullptr, nullptr)) return -1;
  return static_cast<std::int64_t>(available.QuadPart);
}

std::unique_ptr<SwapFile> Win32SwapFiles::Create(std::string_view path) {
  // CREATE_NEW fails if the name is taken, so an existing file is never overwritten, and a share
  // mode of 0 is what Held looks for.
  const HANDLE handle = CreateFileW(Utf16Of(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  pending_ = handle;
  return std::make_unique<Win32SwapFile>(handle, pending_);
}

int Win32SwapFiles::Remove(std::unique_ptr<SwapFile> file, std::string_view path) {
  file.reset();  // the close deletes it
  const std::wstring name = Utf16Of(path);
  // A name that is gone after the close counts as removed; only one still there is deleted by
  // name.
  if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) return kOk;
  return DeleteFileW(name.c_str()) ? kOk : kAccessDenied;
}

// False also when the file is missing or cannot be opened. The reparse flag opens a link itself
// rather than its target, so that the attribute check can turn it down.
bool Win32SwapFiles::OwnerGone(std::string_view path) {
  const HANDLE file = CreateFileW(Utf16Of(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool regular = GetFileInformationByHandle(file, &info) &&
                       (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  CloseHandle(file);
  return regular;
}

// A viewer holds its swap file open sharing nothing.
bool Win32SwapFiles::Held(std::string_view path) {
  // This open shares everything, so a sharing violation comes from how another handle holds the
  // file. Other errors, such as a missing file, mean not held.
  const HANDLE file = CreateFileW(Utf16Of(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// The exchange empties the slot in one step, so the destructor on the other thread cannot close
// the same handle again.
void Win32SwapFiles::ClosePending(void* self) noexcept {
  auto* files = static_cast<Win32SwapFiles*>(self);
  if (HANDLE handle = files->pending_.exchange(nullptr)) CloseHandle(handle);
}

}  // namespace selfdoc
