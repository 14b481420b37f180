/*
 * Runs the host file system and its text files against real files in temporary directories,
 * comparing result codes, the bytes left on disk and the lines read back. Most tests open a
 * TextFile through PosixFileSystem, use and close it, then look at the disk by other means, so
 * that a wrong write cannot be hidden by a matching wrong read. Refusals are covered by a table of
 * failing names, by a child process without privileges and by a device that is full. The last
 * tests cover directory entries, the current directory and the mapping from errno to result codes.
 */
#include "platform/host/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "scoped_state.h"

namespace selfdoc {
namespace {

using testing::ReadBytes;
using testing::ScopedDirectory;
using testing::TempDir;
using testing::WriteBytes;

// Reads until AtEnd says stop, so a file that never reports its end would hang the test. A failed
// open is recorded as a test failure and gives no lines, since a function returning a value cannot
// use the fatal ASSERT macros.
std::vector<std::string> ReadAllLines(PosixFileSystem& fs, const std::string& path) {
  std::unique_ptr<TextFile> file;
  EXPECT_EQ(fs.OpenRead(path, file), kOk);
  std::vector<std::string> lines;
  if (!file) return lines;
  while (!file->AtEnd()) {
    std::string line;
    EXPECT_EQ(file->ReadLine(line), kOk);
    lines.push_back(line);
  }
  EXPECT_EQ(file->Close(), kOk);
  return lines;
}

TEST(PosixTextFile, WritesBytesAsGivenAndReadsLinesWithEitherLineEnd) {
  TempDir dir;
  PosixFileSystem fs;
  std::unique_ptr<TextFile> file;
  ASSERT_EQ(fs.Create(dir / "out.txt", file), kOk);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("first\r\n"), kOk);
  EXPECT_EQ(file->Write("second\n"), kOk);
  // Six characters and three bytes outside printable ASCII make the 9. They must come back
  // unchanged, so neither writing nor reading may convert the text.
  EXPECT_EQ(file->Write(std::string("bytes \x01\xB0\xFF", 9) + "\r\n"), kOk);
  EXPECT_EQ(file->Write("no line end"), kOk);
  EXPECT_EQ(file->Close(), kOk);

  EXPECT_EQ(ReadBytes(dir / "out.txt"),
            "first\r\nsecond\n" + std::string("bytes \x01\xB0\xFF", 9) + "\r\nno line end");
  // The carriage return goes only as part of a line end, and the last line counts although nothing
  // ends it: four writes, four lines.
  EXPECT_EQ(ReadAllLines(fs, dir / "out.txt"),
            (std::vector<std::string>{"first", "second", std::string("bytes \x01\xB0\xFF", 9), "no line end"}));
}

TEST(PosixTextFile, EmptyFileIsAtEndAtOnceAndBlankLinesAreKept) {
  TempDir dir;
  PosixFileSystem fs;
  WriteBytes(dir / "empty", "");
  // Line ends close lines and do not separate them: "\r\n", "\n" and "x\n" give three lines, with
  // no empty fourth after the last line feed.
  WriteBytes(dir / "blanks", "\r\n\nx\n");
  EXPECT_TRUE(ReadAllLines(fs, dir / "empty").empty());
  EXPECT_EQ(ReadAllLines(fs, dir / "blanks"), (std::vector<std::string>{"", "", "x"}));
}

TEST(PosixTextFile, CreateTruncatesAndAppendAddsOrCreates) {
  TempDir dir;
  PosixFileSystem fs;
  WriteBytes(dir / "a.txt", "old content\n");
  std::unique_ptr<TextFile> file;

  ASSERT_EQ(fs.OpenAppend(dir / "a.txt", file), kOk);
  EXPECT_EQ(file->Write("more\n"), kOk);
  EXPECT_EQ(file->Close(), kOk);
  EXPECT_EQ(ReadBytes(dir / "a.txt"), "old content\nmore\n");

  // The file holds 17 bytes by now and the new text is 4 long, so anything not truncated would
  // show after it.
  ASSERT_EQ(fs.Create(dir / "a.txt", file), kOk);
  EXPECT_EQ(file->Write("new\n"), kOk);
  EXPECT_EQ(file->Close(), kOk);
  EXPECT_EQ(ReadBytes(dir / "a.txt"), "new\n");

  ASSERT_EQ(fs.OpenAppend(dir / "fresh.txt", file), kOk);
  EXPECT_EQ(file->Write("x"), kOk);
  EXPECT_EQ(file->Close(), kOk);
  EXPECT_EQ(ReadBytes(dir / "fresh.txt"), "x");
}

enum class Op { kCreate, kAppend, kRead, kDelete };

// One row of the failure table: an operation on a name that cannot work, and the code it must
// give. The text in what is printed when a check fails.
struct FailureCase {
  const char* what;
  Op op;
  const char* path;  // relative to the temp dir; "" is the empty name itself
  int expected;
};

class PosixFileFailures : public ::testing::TestWithParam<FailureCase> {};

// Every row gets a fresh directory with the same two entries, "subdir" and "plain", so the rows do
// not depend on each other. Besides the code, it checks that the failed call handed out no file
// and left both entries as they were.
TEST_P(PosixFileFailures, GiveTheirResultCodeAndNoFile) {
  const FailureCase& c = GetParam();
  TempDir dir;
  std::filesystem::create_directory(dir / "subdir");
  WriteBytes(dir / "plain", "content\n");
  PosixFileSystem fs;
  // The empty name has to bypass the join, because a path joined to the temporary directory would
  // no longer be empty.
  const std::string path = *c.path == '\0' ? std::string() : dir / c.path;
  std::unique_ptr<TextFile> file;
  int code = -1;
  switch (c.op) {
    case Op::kCreate: code = fs.Create(path, file); break;
    case Op::kAppend: code = fs.OpenAppend(path, file); break;
    case Op::kRead: code = fs.OpenRead(path, file); break;
    case Op::kDelete: code = fs.Delete(path); break;
  }
  EXPECT_EQ(code, c.expected) << c.what;
  EXPECT_EQ(file, nullptr) << c.what;
  EXPECT_EQ(ReadBytes(dir / "plain"), "content\n") << c.what;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "subdir")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PosixFileFailures,
    ::testing::Values(FailureCase{"create in a missing directory", Op::kCreate, "missing/out.txt", kPathNotFound},
                      FailureCase{"append in a missing directory", Op::kAppend, "missing/out.txt", kPathNotFound},
                      FailureCase{"read a missing file", Op::kRead, "absent.txt", kFileNotFound},
                      FailureCase{"read in a missing directory", Op::kRead, "missing/absent.txt", kPathNotFound},
                      FailureCase{"a file used as a directory", Op::kCreate, "plain/x.txt", kPathNotFound},
                      FailureCase{"read a directory", Op::kRead, "subdir", kAccessDenied},
                      FailureCase{"create over a directory", Op::kCreate, "subdir", kAccessDenied},
                      FailureCase{"append to a directory", Op::kAppend, "subdir", kAccessDenied},
                      FailureCase{"delete a missing file", Op::kDelete, "absent.txt", kFileNotFound},
                      FailureCase{"delete in a missing directory", Op::kDelete, "missing/x", kPathNotFound},
                      FailureCase{"delete a directory", Op::kDelete, "subdir", kAccessDenied},
                      FailureCase{"read the empty name", Op::kRead, "", kFileNotFound},
                      FailureCase{"create the empty name", Op::kCreate, "", kFileNotFound}));

// Runs body in a child without privileges (root may write anything) and gives
// its result code; -1 when the child could not run.
int RunUnprivileged(const std::function<int()>& body) {
  // Dropping privileges cannot be taken back, so it happens in a child and the test process keeps
  // its own. Checks inside body would be lost with the child; only the exit status comes back,
  // which is why the result is masked to 8 bits.
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The group goes first: once the user is no longer root, setgid would be refused. If either
    // call fails, body is not run and the status is 250.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(250);
    ::_exit(body() & 0xFF);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(PosixTextFile, ReadOnlyFileAndDirectoryRefuseWithAccessDenied) {
  TempDir dir;
  // Open to everyone, so that the unprivileged child can reach the entries and any refusal comes
  // from the modes set below, not from the temporary directory.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  std::filesystem::create_directory(dir / "locked");
  WriteBytes(dir / "locked/keep.txt", "kept\n");
  WriteBytes(dir / "readonly.txt", "kept\n");
  ::chmod((dir / "readonly.txt").c_str(), 0444);
  ::chmod((dir / "locked/keep.txt").c_str(), 0666);
  ::chmod((dir / "locked").c_str(), 0555);
  PosixFileSystem fs;
  const std::string readOnly = dir / "readonly.txt";
  const std::string inLocked = dir / "locked/keep.txt";
  const std::string newInLocked = dir / "locked/new.txt";

  EXPECT_EQ(RunUnprivileged([&] { std::unique_ptr<TextFile> f; return fs.Create(readOnly, f); }), kAccessDenied);
  EXPECT_EQ(RunUnprivileged([&] { std::unique_ptr<TextFile> f; return fs.OpenAppend(readOnly, f); }), kAccessDenied);
  EXPECT_EQ(RunUnprivileged([&] { std::unique_ptr<TextFile> f; return fs.Create(newInLocked, f); }), kAccessDenied);
  // The file itself is writable by all (0666). Deleting changes the directory, and that one is
  // 0555, so the refusal comes from there.
  EXPECT_EQ(RunUnprivileged([&] { return fs.Delete(inLocked); }), kAccessDenied);
  // Reading a read-only file is fine.
  EXPECT_EQ(RunUnprivileged([&] { std::unique_ptr<TextFile> f; return fs.OpenRead(readOnly, f); }), kOk);

  EXPECT_EQ(ReadBytes(readOnly), "kept\n");
  EXPECT_EQ(ReadBytes(inLocked), "kept\n");
  EXPECT_FALSE(std::filesystem::exists(newInLocked));
}

TEST(PosixTextFile, OperationsInTheWrongDirectionOrAfterCloseAreRefused) {
  TempDir dir;
  PosixFileSystem fs;
  WriteBytes(dir / "in.txt", "line\n");
  std::unique_ptr<TextFile> reading;
  std::unique_ptr<TextFile> writing;
  ASSERT_EQ(fs.OpenRead(dir / "in.txt", reading), kOk);
  ASSERT_EQ(fs.Create(dir / "out.txt", writing), kOk);
  // Starts with text in it to show that a refused ReadLine clears the string and leaves no old
  // line for the caller to take as new.
  std::string line = "stale";
  EXPECT_EQ(reading->Write("x"), kFileNotOpenForOutput);
  EXPECT_EQ(writing->ReadLine(line), kFileNotOpenForInput);
  EXPECT_EQ(line, "");
  // A file open for writing says it is at its end, so a loop that reads until AtEnd stops at once
  // instead of spinning on errors.
  EXPECT_TRUE(writing->AtEnd());

  EXPECT_EQ(reading->Close(), kOk);
  EXPECT_EQ(writing->Close(), kOk);
  // Both files are now used in the direction they were opened for, so the code can only come from
  // their being closed. A second Close is told apart in the same way.
  EXPECT_EQ(reading->ReadLine(line), kFileNotOpen);
  EXPECT_EQ(writing->Write("x"), kFileNotOpen);
  EXPECT_EQ(reading->Close(), kFileNotOpen);
  EXPECT_TRUE(reading->AtEnd());
  EXPECT_EQ(ReadBytes(dir / "in.txt"), "line\n");
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "");
}

TEST(PosixTextFile, AFullDeviceGivesDiskFull) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  PosixFileSystem fs;
  std::unique_ptr<TextFile> file;
  ASSERT_EQ(fs.Create("/dev/full", file), kOk);
  // More than any stdio buffer: the write itself reaches the device.
  EXPECT_EQ(file->Write(std::string(1 << 20, 'x')), kDiskFull);
  // The failure was already given by Write, and Close does not give it again.
  EXPECT_EQ(file->Close(), kOk);

  // A short write stays in the buffer; the failure shows when it is flushed.
  ASSERT_EQ(fs.Create("/dev/full", file), kOk);
  // Five bytes fit the buffer, so Write succeeds without reaching the device. A caller has to
  // check the result of Close too, or the loss goes unnoticed.
  EXPECT_EQ(file->Write("short"), kOk);
  EXPECT_EQ(file->Close(), kDiskFull);
}

TEST(PosixFileSystem, DeleteRemovesAFile) {
  TempDir dir;
  PosixFileSystem fs;
  WriteBytes(dir / "gone.txt", "x");
  EXPECT_EQ(fs.Delete(dir / "gone.txt"), kOk);
  EXPECT_FALSE(std::filesystem::exists(dir / "gone.txt"));
  EXPECT_EQ(fs.Delete(dir / "gone.txt"), kFileNotFound);
}

TEST(PosixFileSystem, FindFirstGivesNameSizeKindAndLocalModificationDate) {
  // A fixed zone makes the expected date independent of where the test runs.
  testing::ScopedTimeZone zone("XYZ-5");
  TempDir dir;
  PosixFileSystem fs;
  WriteBytes(dir / "dated.txt", "12345");
  std::filesystem::create_directory(dir / "folder");
  std::tm local{};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_min = 6;
  local.tm_sec = 8;
  // 05:06:08 local is 00:06:08 UTC.
  local.tm_hour = 0;
  // Despite its name, local holds UTC fields here, since timegm ignores the zone. tm_mon counts
  // from 0, so 2 is March, and 00:06:08 plus five hours gives the 05:06:08 expected below.
  const std::time_t when = ::timegm(&local);
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "dated.txt").c_str(), times, 0), 0);

  const std::optional<FileEntry> entry = fs.FindFirst(dir / "dated.txt");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->name, "dated.txt");
  EXPECT_EQ(entry->size, 5u);
  EXPECT_TRUE(entry->isRegularFile);
  EXPECT_EQ(entry->modified, (DateTime{2021, 3, 4, 5, 6, 8}));

  const std::optional<FileEntry> folder = fs.FindFirst(dir / "folder");
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->name, "folder");
  EXPECT_FALSE(folder->isRegularFile);

  EXPECT_FALSE(fs.FindFirst(dir / "absent").has_value());
  EXPECT_FALSE(fs.FindFirst("").has_value());
}

TEST(PosixFileSystem, ChangeDirectoryMovesTheCurrentDirectoryAndFullPathFollowsIt) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  WriteBytes(dir / "plain", "");
  PosixFileSystem fs;
  // The current directory belongs to the whole process, so the one in use before is noted ahead of
  // the first change.
  ScopedDirectory keep(std::filesystem::current_path().string());

  EXPECT_EQ(fs.ChangeDirectory(dir.path()), kOk);
  EXPECT_EQ(fs.CurrentDirectory(), dir.path());
  EXPECT_EQ(fs.ChangeDirectory("sub"), kOk);
  EXPECT_EQ(fs.CurrentDirectory(), dir / "sub");
  EXPECT_EQ(fs.FullPath("HELP.DOC"), dir / "sub/HELP.DOC");
  // No directory "a" exists here: FullPath works on the name alone and does not need the file or
  // its folders to be there.
  EXPECT_EQ(fs.FullPath("a/b.txt"), dir / "sub/a/b.txt");
  EXPECT_EQ(fs.FullPath("/etc/passwd"), "/etc/passwd");
  EXPECT_EQ(fs.FullPath(""), dir / "sub");

  EXPECT_EQ(fs.ChangeDirectory(dir / "missing"), kPathNotFound);
  EXPECT_EQ(fs.ChangeDirectory(dir / "plain"), kPathNotFound);
  EXPECT_EQ(fs.ChangeDirectory(""), kPathNotFound);
  // The three refused changes above must leave the current directory where it was.
  EXPECT_EQ(fs.CurrentDirectory(), dir / "sub");

  EXPECT_EQ(fs.ChangeDirectory("/"), kOk);
  // At the root the join must not double the slash: "/x", not "//x".
  EXPECT_EQ(fs.FullPath("x"), "/x");
}

// ENOENT alone does not say whether the file or its directory is missing, so the path decides.
// With "absent" the parent directory exists and the file is missing; with "missing/absent" the
// parent is gone too, which makes it kPathNotFound. The empty name counts as a missing file. The
// rows for the other errors pass no path.
TEST(ResultCodeForErrno, MapsTheHostErrorsOntoTheResultCodes) {
  TempDir dir;
  struct Case {
    int error;
    std::string path;
    int expected;
  };
  const Case cases[] = {
      {0, "", kOk},
      {ENOENT, dir / "absent", kFileNotFound},
      {ENOENT, dir / "missing/absent", kPathNotFound},
      {ENOENT, "", kFileNotFound},
      {ENOTDIR, "", kPathNotFound},
      {EACCES, "", kAccessDenied},
      {EPERM, "", kAccessDenied},
      {EROFS, "", kAccessDenied},
      {EISDIR, "", kAccessDenied},
      {ENOSPC, "", kDiskFull},
      {EDQUOT, "", kDiskFull},
      {EBADF, "", kInvalidHandle},
      {EIO, "", kDiskReadError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultCodeForErrno(c.error, c.path), c.expected) << "errno " << c.error << " path " << c.path;
  }
}

}  // namespace
}  // namespace selfdoc
