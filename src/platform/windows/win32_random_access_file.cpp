#include "platform/windows/win32_random_access_file.h"

#include <windows.h>

#include <limits>

#include "platform/windows/win32_text.h"

namespace selfdoc {

namespace {

class Win32RandomAccessFile final : public RandomAccessFile {
 public:
  Win32RandomAccessFile(HANDLE handle, std::uint64_t size) : handle_(handle), size_(size) {}
  ~Win32RandomAccessFile() override {
    if (view_ != nullptr) UnmapViewOfFile(view_);
    CloseHandle(handle_);
  }
  Win32RandomAccessFile(const Win32RandomAccessFile&) = delete;
  Win32RandomAccessFile& operator=(const Win32RandomAccessFile&) = delete;

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::span<std::uint8_t> bytes, std::uint64_t offset) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset + done);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      DWORD read = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
      if (!ReadFile(handle_, bytes.data() + done, chunk, &read, &at) || read == 0) return false;
      done += read;
    }
    return true;
  }

  // Mapped at the first call; a file that cannot be mapped (or is empty,
  // which Windows does not map) is read with ReadFile. The file is open
  // without FILE_SHARE_WRITE, so no one shortens it under the view.
  std::span<const std::uint8_t> Map() override {
    if (view_ == nullptr && !mapTried_) {
      mapTried_ = true;
      if (size_ > 0 && size_ <= std::numeric_limits<std::size_t>::max()) {
        const HANDLE mapping = CreateFileMappingW(handle_, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping != nullptr) {
          // The view keeps the mapping for as long as it lasts.
          view_ = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
          CloseHandle(mapping);
        }
      }
    }
    if (view_ == nullptr) return {};
    return {static_cast<const std::uint8_t*>(view_), static_cast<std::size_t>(size_)};
  }

 private:
  HANDLE handle_;
  std::uint64_t size_;
  void* view_ = nullptr;
  bool mapTried_ = false;
};

}  // namespace

std::unique_ptr<RandomAccessFile> OpenRandomAccessFile(const std::string& path, std::string& error) {
  const HANDLE handle = CreateFileW(Utf16Of(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastErrorText();
    return nullptr;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) {
    error = LastErrorText();
    CloseHandle(handle);
    return nullptr;
  }
  return std::make_unique<Win32RandomAccessFile>(handle, static_cast<std::uint64_t>(size.QuadPart));
}

}  // namespace selfdoc
