#include "platform/windows/win32_random_access_file.h"

#include <windows.h>

#include "platform/windows/win32_text.h"

namespace selfdoc {

namespace {

class Win32RandomAccessFile final : public RandomAccessFile {
 public:
  Win32RandomAccessFile(HANDLE handle, std::uint64_t size) : handle_(handle), size_(size) {}
  ~Win32RandomAccessFile() override { CloseHandle(handle_); }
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

 private:
  HANDLE handle_;
  std::uint64_t size_;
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
