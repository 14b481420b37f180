// The tool never destroys what it was not asked to write, refuses inputs it
// cannot read as what they should be, and reads no input without bound: each
// refusal with its code and message, and the scratch directory unchanged.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "selfdoc/commands.h"
#include "selfdoc/file_access.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;

using selfdoc::testing::ReadBytes;
using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;

// Every entry of a directory tree: its kind and contents (a link's target).
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  // Keyed by the path relative to dir, so two snapshots of one tree compare with ==. The inode
  // number is recorded beside the mode: a file replaced by a new one with the same bytes still
  // shows as a change.
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().lexically_relative(dir).string();
    struct stat info {};
    // lstat describes a link itself; stat would follow it and report the target's mode and inode.
    lstat(entry.path().c_str(), &info);
    std::string what = std::to_string(info.st_mode) + " " + std::to_string(info.st_ino) + " ";
    if (S_ISLNK(info.st_mode)) what += fs::read_symlink(entry.path()).string();
    // Only regular files are opened. Opening the fifo to read would block, as nothing writes to
    // it.
    if (S_ISREG(info.st_mode)) what += ReadBytes(entry.path().string());
    entries[name] = what;
  }
  return entries;
}

// Sets up one directory with a file under several names and one entry of each kind that is not a
// regular file. Tests run commands against it and compare standard error and, where nothing may
// change, snapshots of the tree.
class FileRefusals : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(viewer_, testing::StandInViewer());
    WriteBytes(manuscript_, "@body\nThe manuscript.\n");
    fs::create_directory(dir_ + "/folder");
    fs::create_hard_link(manuscript_, dir_ + "/hard-link");
    // Link targets are relative to the folder that holds the link, so link-to-link leads through
    // soft-link to book.txt.
    fs::create_symlink("book.txt", dir_ + "/soft-link");
    fs::create_symlink("soft-link", dir_ + "/link-to-link");
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    // A socket, as a server would leave one.
    socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir_ + "/socket";
    // Strictly less, so that a zero byte is left after the path: copy adds none, and the one there
    // comes from the zeroed address.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A copy of /dev/full: needs the right to make device nodes.
    hasDevice_ = mknod((dir_ + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  }
  // googletest calls this even when an assertion in SetUp failed. If that was before the socket
  // was made, socket_ is still -1 and close merely returns an error.
  void TearDown() override { close(socket_); }

  // Standard output is dropped; a test that needs it calls RunSelfdoc itself. err_ holds the text
  // of the latest run only.
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out;
    err_.str("");
    return RunSelfdoc(args, out, err_);
  }

  TempDir temp_;
  // The paths below are built from this one, and this one from temp_, so the order of these
  // members matters.
  std::string dir_ = temp_.path();
  std::string viewer_ = dir_ + "/selfdoc-viewer";
  std::string manuscript_ = dir_ + "/book.txt";
  std::ostringstream err_;
  int socket_ = -1;
  bool hasDevice_ = false;
};

struct RefusalCase {
  std::vector<std::string> args;  // "@" stands for the scratch directory
  int code;
  std::string message;  // the whole of standard error, "@" for the directory
};

// Replaces each "@", so the table cannot hold a literal one, such as a directive in a message.
std::string InDir(const std::string& text, const std::string& dir) {
  std::string out;
  for (const char c : text) out += c == '@' ? dir : std::string(1, c);
  return out;
}

TEST_F(FileRefusals, EachRefusalKeepsEverythingAsItWas) {
  const std::string kViewer = "--viewer";
  // Code 1 is a refused file and code 2 a wrong command line. The first rows reach the manuscript
  // by another spelling, a hard link and a chain of links, so comparing path strings would not be
  // enough to find them; the message names both paths as they were given. build reads /dev/zero up
  // to the limit and can say only "more than", while check refuses it for its kind.
  const RefusalCase cases[] = {
      // The output is an input under one of its names.
      {{"build", "@/book.txt", "-o", "@/book.txt", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot write @/book.txt: it is the manuscript (@/book.txt); give another output\n"},
      {{"build", "@/book.txt", "-o", "@/./book.txt", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot write @/./book.txt: it is the manuscript (@/book.txt); give another output\n"},
      {{"build", "@/book.txt", "-o", "@/hard-link", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot write @/hard-link: it is the manuscript (@/book.txt); give another output\n"},
      {{"build", "@/book.txt", "-o", "@/link-to-link", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot write @/link-to-link: it is the manuscript (@/book.txt); give another output\n"},
      {{"build", "@/soft-link", "-o", "@/hard-link", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot write @/hard-link: it is the manuscript (@/soft-link); give another output\n"},
      {{"build", "@/book.txt", "-o", "@/selfdoc-viewer", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot write @/selfdoc-viewer: it is the viewer (@/selfdoc-viewer); give another output\n"},
      // The output is not a regular file.
      {{"build", "@/book.txt", "-o", "@/folder", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot write @/folder: is a directory\n"},
      {{"build", "@/book.txt", "-o", "@/fifo", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot write @/fifo: is not a regular file\n"},
      {{"build", "@/book.txt", "-o", "@/socket", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot write @/socket: is not a regular file\n"},
      // Inputs that are not regular files.
      {{"check", "@/fifo"}, 1, "selfdoc: cannot read @/fifo: is not a regular file\n"},
      {{"dump", "@/fifo"}, 1, "selfdoc: cannot read @/fifo: is not a regular file\n"},
      {{"check", "@/socket"}, 1, "selfdoc: cannot read @/socket: is not a regular file\n"},
      {{"check", "@/folder"}, 1, "selfdoc: cannot read @/folder: is a directory\n"},
      {{"dump", "@/folder"}, 1, "selfdoc: cannot read @/folder: is a directory\n"},
      {{"build", "@/folder", "-o", "@/out", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot read @/folder: is a directory\n"},
      {{"view", "@/folder", kViewer, "@/selfdoc-viewer"}, 1, "selfdoc: cannot read @/folder: is a directory\n"},
      {{"build", "@/book.txt", "-o", "@/out", kViewer, "@/folder"},
       1, "selfdoc: cannot read the viewer @/folder: is a directory (give it with --viewer PATH)\n"},
      {{"build", "@/book.txt", "-o", "@/out", kViewer, "@/fifo"},
       1, "selfdoc: cannot read the viewer @/fifo: is not a regular file (give it with --viewer PATH)\n"},
      {{"view", "@/book.txt", kViewer, "@/folder"},
       1, "selfdoc: cannot read the viewer @/folder: is a directory (give it with --viewer PATH)\n"},
      // A program that is not a selfdoc viewer.
      {{"build", "@/book.txt", "-o", "@/out", kViewer, "/bin/sh"},
       1, "selfdoc: /bin/sh is not a selfdoc viewer (give the viewer with --viewer PATH)\n"},
      // Reading without bound.
      {{"build", "/dev/zero", "-o", "@/out", kViewer, "@/selfdoc-viewer"},
       1, "selfdoc: cannot read /dev/zero: it holds more than " + std::to_string(kMaxManuscriptBytes) +
              " bytes, and no manuscript that fits a document is larger than 512 MiB\n"},
      {{"check", "/dev/zero"}, 1, "selfdoc: cannot read /dev/zero: is not a regular file\n"},
      // An option given twice.
      {{"build", "@/book.txt", "-o", "@/out", "-o", "@/other"}, 2,
       "selfdoc: build: -o is given twice\nTry 'selfdoc build --help'.\n"},
      {{"view", "@/book.txt", kViewer, "@/a", kViewer, "@/b"}, 2,
       "selfdoc: view: --viewer is given twice\nTry 'selfdoc view --help'.\n"},
  };
  for (const RefusalCase& c : cases) {
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(InDir(arg, dir_));
    // Taken anew for each case, so a stray output or temporary file is reported with the command
    // that left it.
    const auto before = Snapshot(dir_);
    EXPECT_EQ(Run(args), c.code) << ::testing::PrintToString(args);
    EXPECT_EQ(err_.str(), InDir(c.message, dir_)) << ::testing::PrintToString(args);
    EXPECT_EQ(Snapshot(dir_), before) << ::testing::PrintToString(args);
  }
}

TEST_F(FileRefusals, ADeviceNodeIsNeverReplaced) {
  // Making a device node usually needs privileges, so an ordinary user's run skips this test.
  if (!hasDevice_) GTEST_SKIP() << "cannot make device nodes here";
  const auto before = Snapshot(dir_);
  EXPECT_EQ(Run({"build", manuscript_, "-o", dir_ + "/full", "--viewer", viewer_}), 1);
  EXPECT_EQ(err_.str(), "selfdoc: cannot write " + dir_ + "/full: is not a regular file\n");
  // The same node is refused as an input too, with the message for reading.
  EXPECT_EQ(Run({"check", dir_ + "/full"}), 1);
  EXPECT_EQ(err_.str(), "selfdoc: cannot read " + dir_ + "/full: is not a regular file\n");
  EXPECT_EQ(Snapshot(dir_), before);
}

TEST_F(FileRefusals, AManuscriptLargerThanAnyThatFitsIsRefusedWithItsSize) {
  const std::string big = dir_ + "/big.txt";
  WriteBytes(big, "@body\n");
  fs::resize_file(big, kMaxManuscriptBytes + 1);  // sparse: no time spent writing it
  EXPECT_EQ(Run({"build", big, "-o", dir_ + "/out", "--viewer", viewer_}), 1);
  // A regular file has a known size, so the message gives it exactly, one byte over the limit,
  // where the endless device above gets only "more than".
  EXPECT_EQ(err_.str(), "selfdoc: cannot read " + big + ": it is " + std::to_string(kMaxManuscriptBytes + 1) +
                            " bytes, and no manuscript that fits a document is larger than 512 MiB\n");
  EXPECT_FALSE(fs::exists(dir_ + "/out"));
}

TEST_F(FileRefusals, AnOutputThatIsALinkReplacesTheFileItNamesAndTheLinkStays) {
  fs::create_directory(dir_ + "/elsewhere");
  WriteBytes(dir_ + "/elsewhere/book", "an earlier build");
  // The target is relative to dir_, the link's own folder, and must be resolved from there, not
  // from the working directory.
  fs::create_symlink("elsewhere/book", dir_ + "/book");
  ASSERT_EQ(Run({"build", manuscript_, "-o", dir_ + "/book", "--viewer", viewer_}), 0) << err_.str();
  EXPECT_TRUE(fs::is_symlink(dir_ + "/book"));
  EXPECT_EQ(fs::read_symlink(dir_ + "/book"), "elsewhere/book");
  EXPECT_EQ(ReadBytes(dir_ + "/elsewhere/book").rfind("#!stand-in viewer", 0), 0u);
  // The temporary file was made beside the target, and is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/elsewhere"), fs::directory_iterator()), 1);
}

TEST_F(FileRefusals, ANewProgramGetsTheModeTheUmaskAllows) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    std::filesystem::remove(dir_ + "/out");  // a rebuild keeps the mode it finds
    // The umask belongs to the whole process. It is put back before the assertion below, which
    // would otherwise leave the test early and pass the changed mask on to later tests.
    const mode_t old = umask(mask);
    const int code = Run({"build", manuscript_, "-o", dir_ + "/out", "--viewer", viewer_});
    umask(old);
    ASSERT_EQ(code, 0) << err_.str();
    struct stat info {};
    ASSERT_EQ(stat((dir_ + "/out").c_str(), &info), 0);
    // For example, mask 022 gives 0755, 077 gives 0700 and 002 gives 0775.
    EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask) << "umask " << std::oct << mask;
  }
}

TEST_F(FileRefusals, AByteOrderMarkIsNoPartOfTheFirstLine) {
  // The three bytes EF BB BF are the UTF-8 form of the mark. If they counted as text, the first
  // line would not start with "@" and the title would not be read as a directive.
  WriteBytes(manuscript_, "\xEF\xBB\xBF@title T\n@body\nfirst\n");
  ASSERT_EQ(Run({"build", manuscript_, "-o", dir_ + "/out", "--viewer", viewer_}), 0) << err_.str();
  std::ostringstream out;
  ASSERT_EQ(RunSelfdoc({"dump", dir_ + "/out"}, out, err_), 0) << err_.str();
  // The dump of the built program gives the manuscript back without the mark, so it did not reach
  // the document either.
  EXPECT_EQ(out.str(), "@title T\n@body\nfirst\n");
}

}  // namespace
}  // namespace selfdoc::authoring
