// The library file writer and the width list file, against real files in a fresh folder.

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "output/LibraryFiles.h"
#include "tests/support/LockHolder.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

// Answers the save dialog with a given name (or cancels it) and records what it was shown.
class FakeHost : public OutputHost {
 public:
  std::optional<std::string> answer;  // nothing: the dialog is cancelled
  int dialogRuns = 0;
  std::string offeredName;
  std::string offeredFilter;
  std::vector<std::string> messages;

  bool RunSaveDialog(std::string& fileName, const std::string& filter) override {
    ++dialogRuns;
    // The name is both input and output, so what was offered is recorded before the answer
    // overwrites it.
    offeredName = fileName;
    offeredFilter = filter;
    if (!answer) return false;
    fileName = *answer;
    return true;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

// Bytes that differ from position to position, so a shifted or partly lost copy shows.
std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    // 131 is odd, so 256 neighbouring positions give 256 different bytes, and i >> 8 moves each
    // following block on by one: with seed 0, position 0 gives 0 and position 256 gives 1. The
    // pattern repeats only after 64 KiB. Different seeds below 256 differ at each position.
    bytes[i] = static_cast<char>((i * 131 + seed * 17 + (i >> 8)) & 0xFF);
  }
  return bytes;
}

LibraryBuffer MakeBuffer(const std::string& bytes) {
  LibraryBuffer buffer;
  // Aborts instead of asserting, because a fatal gtest assertion needs a function returning void.
  // In a forked child the abort also shows up as a bad exit status.
  if (!buffer.Allocate(bytes.size())) std::abort();
  // An empty string skips the copy, so memcpy is not handed the data pointer of a zero-size
  // buffer.
  if (!bytes.empty()) std::memcpy(buffer.Data(), bytes.data(), bytes.size());
  return buffer;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives nullopt, which keeps it apart from an empty file: comparing
  // the result with "" is true only for a file that exists and is empty.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // trunc drops whatever the file held, so the tests start from exactly the given bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string NewTempFolder() {
  const char* base = std::getenv("TMPDIR");
  // An unset and an empty TMPDIR both lead to /tmp. mkdtemp replaces the six X characters in
  // place, so the string has to be writable and holds the real folder name afterwards.
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tess-output-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

class LibraryFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = NewTempFolder(); }
  // Gives the owner full rights on each folder below before removing it, because a test may leave
  // a folder with mode 0555, from which an ordinary user cannot delete. An entry is handled before
  // the iterator steps into it. The error_code overloads keep a failed cleanup from throwing.
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored)) {
      if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    }
    fs::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

  // Saves `bytes` through the dialog answered with `dialogName`; checks that the buffer is
  // given back whatever the outcome.
  int Save(const std::optional<std::string>& dialogName, const std::string& bytes) {
    // nullopt makes FakeHost report a cancelled dialog, while an engaged but empty string is a
    // confirmed empty name; the two end in different results.
    host_.answer = dialogName;
    LibraryBuffer buffer = MakeBuffer(bytes);
    const int result = output_.SaveLibraryFile(buffer, bytes.size());
    EXPECT_FALSE(buffer.Allocated()) << "the library buffer must be released";
    EXPECT_EQ(buffer.Data(), nullptr);
    // The result has to be available afterwards through LastLibraryResult as well, on success and
    // on failure alike.
    EXPECT_EQ(output_.LastLibraryResult(), result);
    return result;
  }

  std::string dir_;
  FakeHost host_;
  // host_ is declared first because output_ is built from it. Both last for one whole test, so
  // FLibraryPath set by one save is what a later SaveWidthList works from, and messages pile up
  // until a test clears them.
  LibraryOutput output_{host_};
};

// The name is searched for the exact text ".bin", so "fontbin" without the dot still gets the
// ending, while a match in a folder name is enough to leave the name alone.
TEST(LibraryFileNameTest, AppendsBinUnlessItOccursAnywhere) {
  const struct {
    const char* dialogName;
    const char* expected;
  } cases[] = {
      {"font", "font.bin"},
      {"font.bin", "font.bin"},
      {"font.BIN", "font.BIN.bin"},  // the test is case-sensitive
      {"a.bin.x", "a.bin.x"},        // anywhere, not only at the end
      {"fontbin", "fontbin.bin"},
      {"/out/font", "/out/font.bin"},
      {"/out/a.bin/f", "/out/a.bin/f"},  // the whole name counts, folders too
      {"/out/Font_", "/out/Font_.bin"},
      {"/out/sch\xC3\xB6n", "/out/sch\xC3\xB6n.bin"},  // UTF-8 bytes pass through
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LibraryFileName(c.dialogName), c.expected) << "dialog name " << c.dialogName;
  }
}

// Only the part after the last slash is cut, at its first ".bin"; without one the whole name stays
// and "-Addr.txt" is appended. So "/out/f.bin.bin" becomes "/out/f-Addr.txt", and "/out/a.bin/f"
// keeps its folder.
TEST(WidthListFileNameTest, ReplacesTheBinPartOfTheFileName) {
  const struct {
    const char* libraryPath;
    const char* expected;
  } cases[] = {
      {"/out/Font_.bin", "/out/Font_-Addr.txt"},
      {"Font_.bin", "Font_-Addr.txt"},
      {"/out/a.bin/f.bin", "/out/a.bin/f-Addr.txt"},  // folders are left as they are
      {"/out/a.bin/f", "/out/a.bin/f-Addr.txt"},
      {"/out/a.bin.x", "/out/a-Addr.txt"},  // everything from the first ".bin" on goes
      {"/out/f.bin.bin", "/out/f-Addr.txt"},
      {"/out/font", "/out/font-Addr.txt"},
      {"/out/f.BIN", "/out/f.BIN-Addr.txt"},
      {"/f.bin", "/f-Addr.txt"},
      {"/out/.bin", "/out/-Addr.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WidthListFileName(c.libraryPath), c.expected) << "library path " << c.libraryPath;
  }
}

TEST(LibraryBufferTest, AllocatesReleasesAndRefusesImpossibleSizes) {
  LibraryBuffer buffer;
  EXPECT_FALSE(buffer.Allocated());

  // The same buffer goes from 4096 bytes to 0 and then to 16 without a Release in between, so
  // Allocate has to cope with a buffer that is already taken.
  ASSERT_TRUE(buffer.Allocate(4096));
  EXPECT_TRUE(buffer.Allocated());
  EXPECT_EQ(buffer.Size(), 4096u);
  ASSERT_NE(buffer.Data(), nullptr);
  buffer.Data()[4095] = 7;

  // A cell of width or height 0 gives an empty library; the buffer still counts as taken.
  ASSERT_TRUE(buffer.Allocate(0));
  EXPECT_TRUE(buffer.Allocated());
  EXPECT_EQ(buffer.Size(), 0u);

  ASSERT_TRUE(buffer.Allocate(16));
  // The buffer holds 16 bytes when the impossible request arrives; the refusal must give those up
  // too and not leave the old size or pointer behind.
  EXPECT_FALSE(buffer.Allocate(std::numeric_limits<std::uint64_t>::max()));
  EXPECT_FALSE(buffer.Allocated()) << "a failed allocation leaves the buffer released";
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Data(), nullptr);

  ASSERT_TRUE(buffer.Allocate(16));
  buffer.Release();
  EXPECT_FALSE(buffer.Allocated());
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Data(), nullptr);
}

TEST_F(LibraryFilesTest, NewFileHoldsTheLibraryAloneUnderItsBinName) {
  const std::string library = Pattern(3000, 1);
  EXPECT_EQ(Save(PathOf("font"), library), kLibraryWritten);

  EXPECT_EQ(host_.dialogRuns, 1);
  // These are the values the dialog was opened with, recorded before the fake answer replaced the
  // name.
  EXPECT_EQ(host_.offeredName, "Font_");
  EXPECT_EQ(host_.offeredFilter, "*.bin");
  EXPECT_TRUE(host_.messages.empty());
  // The path kept is the name with its ending added, not the text the dialog returned; the width
  // list name is later derived from it.
  EXPECT_EQ(output_.FLibraryPath, PathOf("font.bin"));
  EXPECT_EQ(output_.FSaveAccepted, 1);
  EXPECT_EQ(ReadFile(PathOf("font.bin")), library);
  EXPECT_FALSE(fs::exists(PathOf("font"))) << "the dialog's name without .bin is not written";
}

TEST_F(LibraryFilesTest, AppendsAfterTheExistingContent) {
  const std::string earlier = Pattern(100, 2);
  const std::string library = Pattern(2048, 3);
  WriteFile(PathOf("Font_.bin"), earlier);

  EXPECT_EQ(Save(PathOf("Font_.bin"), library), kLibraryWritten);

  const auto content = ReadFile(PathOf("Font_.bin"));
  ASSERT_TRUE(content);
  // 100 earlier bytes and 2048 new ones make 2148. The size is asserted first so that the substr
  // calls below stay within the string.
  ASSERT_EQ(content->size(), 2148u);
  EXPECT_EQ(content->substr(0, 100), earlier);
  EXPECT_EQ(content->substr(100), library);
}

TEST_F(LibraryFilesTest, WritingTwiceHoldsTheLibraryTwice) {
  const std::string library = Pattern(777, 4);
  EXPECT_EQ(Save(PathOf("twice"), library), kLibraryWritten);
  // The second save goes to the file the first one created, so a plain save with replaceExisting
  // left alone adds to the file instead of starting it again.
  EXPECT_EQ(Save(PathOf("twice"), library), kLibraryWritten);
  EXPECT_EQ(ReadFile(PathOf("twice.bin")), library + library);
}

TEST_F(LibraryFilesTest, EmptyLibraryCreatesAnEmptyFileOrLeavesOneUnchanged) {
  // Zero bytes still count as a successful save: the file is created although there is nothing to
  // put in it.
  EXPECT_EQ(Save(PathOf("empty.bin"), ""), kLibraryWritten);
  EXPECT_EQ(ReadFile(PathOf("empty.bin")), "");

  const std::string earlier = Pattern(100, 5);
  WriteFile(PathOf("full.bin"), earlier);
  EXPECT_EQ(Save(PathOf("full.bin"), ""), kLibraryWritten);
  EXPECT_EQ(ReadFile(PathOf("full.bin")), earlier);
  EXPECT_TRUE(host_.messages.empty());
}

// The end of a huge existing file is reached by seeking, not by reading it all into memory.
TEST_F(LibraryFilesTest, AppendsToAHugeSparseFileWithoutReadingIt) {
  const std::string path = PathOf("huge.bin");
  const off_t hugeLength = off_t{1} << 40;  // 1 TiB of holes
  {
    // The descriptor lives only in this block, so the test has no handle on the file left open
    // when the save begins.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const int truncated = ::ftruncate(fd, hugeLength);
    // errno is copied at once because close may overwrite it before the skip message is made.
    const int error = errno;
    ::close(fd);
    // File systems with a smaller maximum file size refuse this length, which says nothing about
    // the writer, so the test is skipped there.
    if (truncated != 0) GTEST_SKIP() << "no sparse 1 TiB file here: " << std::strerror(error);
  }
  const std::string library = Pattern(4096, 6);
  EXPECT_EQ(Save(path, library), kLibraryWritten);

  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The length must grow by exactly the library: 1 TiB plus 4096 bytes.
  EXPECT_EQ(st.st_size, hugeLength + 4096);
  std::string tail(4096, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // pread starts at the old end, so the check itself does not walk through the 1 TiB of holes
  // either.
  EXPECT_EQ(::pread(fd, tail.data(), tail.size(), hugeLength), 4096);
  ::close(fd);
  EXPECT_EQ(tail, library);
}

TEST_F(LibraryFilesTest, CancelledDialogWritesNothingAndKeepsThePath) {
  output_.FLibraryPath = "/earlier/Font_.bin";
  output_.FSaveAccepted = 1;  // left over from an earlier save; must not count now

  EXPECT_EQ(Save(std::nullopt, Pattern(64, 7)), kLibraryNotConfirmed);

  EXPECT_EQ(output_.FLibraryPath, "/earlier/Font_.bin");
  EXPECT_EQ(output_.FSaveAccepted, 0);
  EXPECT_TRUE(host_.messages.empty());
  // The empty folder shows that no file was created, not even briefly named after the dialog's
  // offer and left there.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(LibraryFilesTest, EmptyNameIsRefused) {
  output_.FLibraryPath = "/earlier/Font_.bin";
  // An engaged optional with an empty string: the dialog was confirmed, so a message is shown,
  // unlike after a cancel. The earlier path survives both.
  EXPECT_EQ(Save(std::string(), Pattern(64, 8)), kLibraryEmptyName);
  EXPECT_EQ(host_.messages, std::vector<std::string>{"Error file's name"});
  EXPECT_EQ(output_.FLibraryPath, "/earlier/Font_.bin");
}

// Either kind of lock another program may hold keeps the file from being appended to or
// replaced.
TEST_F(LibraryFilesTest, FileLockedByAnotherProcessIsLeftAlone) {
  // Two lock kinds times two write modes give four rounds. Each round has its own file name, so
  // content left by one cannot hide a failure in another.
  for (const testing::LockKind kind : {testing::LockKind::kFlock, testing::LockKind::kLockf}) {
    for (const bool replacing : {false, true}) {
      SCOPED_TRACE(std::string(testing::LockKindName(kind)) + (replacing ? ", replacing" : ""));
      const std::string name =
          std::string("locked-") + testing::LockKindName(kind) + (replacing ? "-replace" : "");
      const std::string path = PathOf(name + ".bin");
      const std::string earlier = Pattern(100, 9);
      WriteFile(path, earlier);
      host_.messages.clear();
      output_.replaceExisting = replacing;
      {
        // The holder lives in this inner block only, so the lock is gone when the block ends and
        // the last save of the round can succeed.
        testing::LockHolder holder(path, kind);
        ASSERT_TRUE(holder.locked());
        // The dialog answer has no ending here, so the save must first turn it into the locked
        // path; with the bare name it would open an unlocked file.
        EXPECT_EQ(Save(PathOf(name), Pattern(500, 10)), kLibraryOpenFailed);
      }
      EXPECT_EQ(host_.messages, std::vector<std::string>{"open Creat file error!\n"});
      EXPECT_EQ(output_.FLibraryPath, path) << "the name is settled before the file is opened";
      EXPECT_EQ(ReadFile(path), earlier);

      // The width list still goes beside the name that could not be opened.
      EXPECT_EQ(output_.SaveWidthList("{0,};"), kWidthListWritten);
      EXPECT_EQ(ReadFile(PathOf(name + "-Addr.txt")), "{0,};");

      // Once the other process lets go, the same name can be written.
      host_.messages.clear();
      EXPECT_EQ(Save(path, "xyz"), kLibraryWritten);
      // Replacing leaves 3 bytes, appending leaves 103. Either way the refused 500-byte library
      // must not show up.
      EXPECT_EQ(ReadFile(path), replacing ? "xyz" : earlier + "xyz");
    }
  }
}

struct FileFacts {
  // Stays false when stat fails, with the other fields at 0, so a vanished file differs from the
  // facts taken earlier.
  bool present = false;
  mode_t mode = 0;  // permission bits
  uid_t uid = 0;
  gid_t gid = 0;
  nlink_t links = 0;
};

FileFacts FactsOf(const std::string& path) {
  FileFacts facts;
  struct stat st;
  // stat follows symbolic links, so for a link these are the facts of its target.
  if (::stat(path.c_str(), &st) != 0) return facts;
  facts.present = true;
  // The mask 07777 drops the file type but keeps setuid, setgid and sticky beside the nine
  // permission bits, so mode 03644 compares whole.
  facts.mode = st.st_mode & 07777;
  facts.uid = st.st_uid;
  facts.gid = st.st_gid;
  facts.links = st.st_nlink;
  return facts;
}

// Every name below `folder`, relative to it, sorted.
std::vector<std::string> NamesBelow(const std::string& folder) {
  std::vector<std::string> names;
  // Symbolic links are listed by their own name and linked folders are not entered. The iterator
  // promises no order, hence the sort before lists are compared.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Replacing changes the content of the file the user named and nothing else about it: a
// symbolic link stays a link and its target gets the content, the mode, owner and group stay,
// other hard links see the new content, and no temporary file is left behind.
TEST_F(LibraryFilesTest, ReplacingKeepsTheNamedFileAsItIs) {
  // Says how the file is prepared before the save: reached by a link, given a second name, or
  // handed to another owner or group.
  enum class Kind { kPlain, kSymlink, kHardLinked, kOtherOwner, kOtherGroup };
  const struct {
    const char* label;
    Kind kind;
    mode_t mode;
    // Each earlier file holds 1000 bytes, so 3000 makes it grow, 300 makes it shrink and 0 empties
    // it. Shrinking would reveal a tail of old bytes left behind.
    std::size_t newSize;
  } cases[] = {
      {"plain file, longer library", Kind::kPlain, 0644, 3000},
      {"plain file, shorter library", Kind::kPlain, 0644, 300},
      {"empty library", Kind::kPlain, 0644, 0},
      {"mode 0600", Kind::kPlain, 0600, 3000},
      {"mode 0640, shorter library", Kind::kPlain, 0640, 300},
      {"symbolic link to a 0600 file in another folder", Kind::kSymlink, 0600, 3000},
      {"symbolic link, shorter library", Kind::kSymlink, 0644, 300},
      {"two hard links", Kind::kHardLinked, 0644, 3000},
      {"two hard links, shorter library", Kind::kHardLinked, 0600, 300},
      {"owned by another user and group", Kind::kOtherOwner, 0640, 3000},
      {"setgid and sticky bits, mode 03644", Kind::kPlain, 03644, 3000},
      // Only the group differs from the process's; setgid survives the change of group.
      {"owned by another group only", Kind::kOtherGroup, 02640, 3000},
  };
  output_.replaceExisting = true;
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Only root may give a file to another user or to a group it is not in. An ordinary run leaves
    // these two cases out and says so, without skipping the rest of the test.
    if ((c.kind == Kind::kOtherOwner || c.kind == Kind::kOtherGroup) && ::geteuid() != 0) {
      std::cout << "[ NOTE ] \"" << c.label << "\" needs root to give a file away; left out\n";
      continue;
    }
    // A fresh folder for each case, so that the list of names taken before and after the save
    // covers this case alone.
    const std::string folder = PathOf("case" + std::to_string(index++));
    ASSERT_TRUE(fs::create_directories(folder + "/elsewhere"));
    const std::string named = folder + "/named.bin";
    // named is what the dialog returns and target is the file that must receive the bytes; they
    // differ only for the symbolic link.
    const std::string target = c.kind == Kind::kSymlink ? folder + "/elsewhere/real.bin" : named;
    const std::string earlier = Pattern(1000, 20);
    WriteFile(target, earlier);
    // chmod is not subject to the umask, unlike the mode given when a file is created, so the file
    // has exactly the listed bits.
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    if (c.kind == Kind::kSymlink) {
      // The link text is relative and is resolved from the folder of the link, so read_symlink
      // must later return this same text.
      ASSERT_EQ(::symlink("elsewhere/real.bin", named.c_str()), 0);
    }
    if (c.kind == Kind::kHardLinked) {
      ASSERT_EQ(::link(named.c_str(), (folder + "/elsewhere/other.bin").c_str()), 0);
    }
    if (c.kind == Kind::kOtherOwner) {
      ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    if (c.kind == Kind::kOtherGroup) {
      // If the process already ran with this group, the case would not tell a kept group from a
      // newly created file's group.
      ASSERT_NE(::getegid(), 65534u);
      // A user id of -1 leaves the owner as it is, so only the group changes.
      ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), 65534), 0);
      ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);  // chown clears the setgid bit
    }
    // Taken after the last chmod, chown and link, so that the differences found later come from
    // the save alone. A hard-linked file has a count of 2 here.
    const FileFacts before = FactsOf(target);
    const std::vector<std::string> namesBefore = NamesBelow(folder);

    host_.messages.clear();
    const std::string library = Pattern(c.newSize, 21);
    EXPECT_EQ(Save(named, library), kLibraryWritten);
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();

    EXPECT_EQ(ReadFile(target), library);
    const FileFacts after = FactsOf(target);
    EXPECT_EQ(after.mode, c.mode) << std::oct << "mode " << after.mode;
    EXPECT_EQ(after.uid, before.uid);
    EXPECT_EQ(after.gid, before.gid);
    // Putting a new file in place by rename would give the name a count of 1 and leave the second
    // name with the old bytes; the count and the read of other.bin both catch that.
    EXPECT_EQ(after.links, before.links);
    if (c.kind == Kind::kSymlink) {
      EXPECT_TRUE(fs::is_symlink(named)) << "the link stays a link";
      EXPECT_EQ(fs::read_symlink(named), "elsewhere/real.bin");
    }
    if (c.kind == Kind::kHardLinked) {
      EXPECT_EQ(ReadFile(folder + "/elsewhere/other.bin"), library);
    }
    EXPECT_EQ(NamesBelow(folder), namesBefore) << "no file added or taken away";
  }
}

TEST_F(LibraryFilesTest, NamesThatCannotBeOpened) {
  ASSERT_EQ(::mkdir(PathOf("folder.bin").c_str(), 0755), 0);

  const struct {
    const char* label;
    std::string dialogName;
    std::string expectedPath;
  } cases[] = {
      {"missing folder", PathOf("missing/font"), PathOf("missing/font.bin")},
      {"name is a folder", PathOf("folder.bin"), PathOf("folder.bin")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    host_.messages.clear();
    EXPECT_EQ(Save(c.dialogName, Pattern(300, 11)), kLibraryOpenFailed);
    EXPECT_EQ(host_.messages, std::vector<std::string>{"open Creat file error!\n"});
    // The ending is added before the open is tried, so FLibraryPath moves to the new name although
    // nothing was written.
    EXPECT_EQ(output_.FLibraryPath, c.expectedPath);
  }
  EXPECT_TRUE(fs::is_directory(PathOf("folder.bin")));
  EXPECT_TRUE(fs::is_empty(PathOf("folder.bin")));
  // A missing folder is an error for the user to see; the save must not create it.
  EXPECT_FALSE(fs::exists(PathOf("missing")));
}

TEST_F(LibraryFilesTest, WidthListGoesBesideTheLibrary) {
  // Asserted, because the list name below comes from the path that this save stores.
  ASSERT_EQ(Save(PathOf("Font_"), Pattern(10, 12)), kLibraryWritten);
  const std::string list = "{0,1,2,3,4,5,6,7,8,9,\r\n};";
  EXPECT_EQ(output_.SaveWidthList(list), kWidthListWritten);
  EXPECT_EQ(ReadFile(PathOf("Font_-Addr.txt")), list);
  EXPECT_EQ(output_.LastWidthListPath(), PathOf("Font_-Addr.txt"));
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(LibraryFilesTest, ShorterWidthListReplacesALongerOne) {
  // Setting the path directly stands in for a save; the library file itself does not exist, and
  // the list is written all the same.
  output_.FLibraryPath = PathOf("Font_.bin");
  // 600 old bytes against 6 new ones: without truncation 594 nines would follow the new list.
  const std::string longer(600, '9');
  WriteFile(PathOf("Font_-Addr.txt"), longer);
  EXPECT_EQ(output_.SaveWidthList("{32,};"), kWidthListWritten);
  EXPECT_EQ(ReadFile(PathOf("Font_-Addr.txt")), "{32,};");
}

// The width list is replaced as a replaced library is: the name the user gave keeps its mode,
// a symbolic link stays a link whose target gets the list, and other hard links see it too.
TEST_F(LibraryFilesTest, WidthListKeepsTheNamedFileAsItIs) {
  enum class Kind { kPlain, kSymlink, kHardLinked };
  const struct {
    const char* label;
    Kind kind;
    mode_t mode;
  } cases[] = {
      {"mode 0640", Kind::kPlain, 0640},
      {"symbolic link to a 0600 list in another folder", Kind::kSymlink, 0600},
      {"two hard links", Kind::kHardLinked, 0644},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string folder = PathOf("list" + std::to_string(index++));
    ASSERT_TRUE(fs::create_directories(folder + "/elsewhere"));
    const std::string named = folder + "/Font_-Addr.txt";
    const std::string target =
        c.kind == Kind::kSymlink ? folder + "/elsewhere/real-Addr.txt" : named;
    // As above, a 600-byte list gives way to a 6-byte one, so leftovers would show in each kind of
    // file.
    WriteFile(target, std::string(600, '9'));
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    if (c.kind == Kind::kSymlink) {
      ASSERT_EQ(::symlink("elsewhere/real-Addr.txt", named.c_str()), 0);
    }
    if (c.kind == Kind::kHardLinked) {
      ASSERT_EQ(::link(named.c_str(), (folder + "/elsewhere/other.txt").c_str()), 0);
    }
    const FileFacts before = FactsOf(target);
    const std::vector<std::string> namesBefore = NamesBelow(folder);

    host_.messages.clear();
    // This path yields Font_-Addr.txt in the same folder, which is the file, link or hard link
    // prepared as named.
    output_.FLibraryPath = folder + "/Font_.bin";
    EXPECT_EQ(output_.SaveWidthList("{32,};"), kWidthListWritten);
    EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();

    EXPECT_EQ(ReadFile(target), "{32,};");
    const FileFacts after = FactsOf(target);
    EXPECT_EQ(after.mode, c.mode) << std::oct << "mode " << after.mode;
    EXPECT_EQ(after.uid, before.uid);
    EXPECT_EQ(after.gid, before.gid);
    // A count that falls from 2 to 1 would mean that the name got a new file and the other hard
    // link was left with the old list.
    EXPECT_EQ(after.links, before.links);
    if (c.kind == Kind::kSymlink) {
      EXPECT_TRUE(fs::is_symlink(named)) << "the link stays a link";
      EXPECT_EQ(fs::read_symlink(named), "elsewhere/real-Addr.txt");
    }
    if (c.kind == Kind::kHardLinked) {
      EXPECT_EQ(ReadFile(folder + "/elsewhere/other.txt"), "{32,};");
    }
    EXPECT_EQ(NamesBelow(folder), namesBefore) << "no file added or taken away";
  }
}

TEST_F(LibraryFilesTest, WidthListWithoutALibraryName) {
  // No save has run on this fresh output_, so its library path is still empty and no list name can
  // be formed.
  EXPECT_EQ(output_.SaveWidthList("{0,};"), kWidthListNoLibrary);
  EXPECT_EQ(host_.messages, std::vector<std::string>{"The file does not exist."});
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_EQ(output_.LastWidthListPath(), "");
}

TEST_F(LibraryFilesTest, WidthListThatCannotBeOpened) {
  const std::string flocked = PathOf("flocked-Addr.txt");
  const std::string lockfed = PathOf("lockfed-Addr.txt");
  WriteFile(flocked, "earlier list");
  WriteFile(lockfed, "earlier list");
  ASSERT_EQ(::mkdir(PathOf("folder-Addr.txt").c_str(), 0755), 0);

  // Each library path is chosen so that its list name meets the obstacle: "flocked.bin" leads to
  // the locked "flocked-Addr.txt", and "folder.bin" to the folder "folder-Addr.txt".
  const struct {
    const char* label;
    std::string libraryPath;
  } cases[] = {
      {"flock held by another process", PathOf("flocked.bin")},
      {"lockf held by another process", PathOf("lockfed.bin")},
      {"name is a folder", PathOf("folder.bin")},
      {"missing folder", PathOf("missing/f.bin")},
  };
  // Both holders live to the end of the test, so the files are still locked when they are read
  // back. These locks are advisory, so plain reading works.
  testing::LockHolder flockHolder(flocked, testing::LockKind::kFlock);
  testing::LockHolder lockfHolder(lockfed, testing::LockKind::kLockf);
  ASSERT_TRUE(flockHolder.locked());
  ASSERT_TRUE(lockfHolder.locked());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    host_.messages.clear();
    output_.FLibraryPath = c.libraryPath;
    EXPECT_EQ(output_.SaveWidthList("{1,};"), kWidthListOpenFailed);
    EXPECT_EQ(host_.messages, std::vector<std::string>{"The file might not be accessibl."});
  }
  EXPECT_EQ(ReadFile(flocked), "earlier list") << "a locked list is not truncated";
  EXPECT_EQ(ReadFile(lockfed), "earlier list") << "a locked list is not truncated";
  // None of the failed attempts may be remembered as the last list written.
  EXPECT_EQ(output_.LastWidthListPath(), "");
}

// --- A full disk, for real: a small tmpfs mounted in a private mount namespace of a child. ---

// What a scenario run in a forked child reported: its key=value lines, or why it could not run.
struct ChildReport {
  // The text after the first '=' of each line, under the key before it; when a key comes twice,
  // the later line wins.
  std::map<std::string, std::string> values;
  std::string skipReason;
  // Trouble with the child itself, such as a crash, as opposed to a machine that lacks what the
  // scenario needs. Tests check this first and only then skip on skipReason.
  std::string failure;
};

// The child's report has one entry per line, so a message that ends in a newline would otherwise
// be cut there. The text is not turned back later; expectations look for the escaped form.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY);
  if (fd < 0) return false;
  // One write call carries the whole text, because the kernel takes an id map in a single write; a
  // short write counts as failure.
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// In the child: a mount namespace of its own (with a user namespace when not root, as
// `unshare -rm` does), private propagation, and the tmpfs. Returns an empty string or why not.
std::string MountSmallTmpfs(const std::string& folder) {
  // Both ids are read before unshare: inside a new user namespace they show as the overflow id
  // until the maps are written, and the maps need the outside values.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  // Root can make a mount namespace directly. Anyone else needs a user namespace with it, in which
  // the process has the right to mount.
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  } else {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return std::string("unshare: ") + std::strerror(errno);
    }
    // An unprivileged process may write gid_map only after setgroups is denied. The result is not
    // checked here, because the gid_map write below fails if this step was needed and did not
    // work.
    WriteProcFile("/proc/self/setgroups", "deny");
    // A map line holds the inside id, the outside id and a count: for user 1000, "0 1000 1" makes
    // that one user appear as 0 inside.
    if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return "cannot map the user namespace";
    }
  }
  // Without this step, on a system with shared mounts, the tmpfs could spread to the parent's
  // namespace and outlast the child.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("private propagation: ") + std::strerror(errno);
  }
  // 64 KiB is small enough to fill at once. The mount disappears with the child, whose namespace
  // nothing else uses.
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    return std::string("mount tmpfs: ") + std::strerror(errno);
  }
  return "";
}

// Runs `prepare` and then, when it returned no reason not to, `scenario` in a forked child, and
// returns the key=value lines the scenario reports; or the reason in `skipReason`.
ChildReport RunInChild(const std::function<std::string()>& prepare,
                       const std::function<std::string()>& scenario) {
  ChildReport report;
  int channel[2];
  if (::pipe(channel) != 0) {
    report.failure = "pipe failed";
    return report;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(channel[0]);
    // The child works on its own copy of memory, so what it changes in captured variables is lost
    // to the parent and results travel as text. It leaves by _exit, which neither returns into the
    // test runner nor flushes output buffers copied from the parent.
    const std::string whyNot = prepare();
    const std::string text = whyNot.empty() ? scenario() : "skip=" + whyNot + "\n";
    std::size_t done = 0;
    // A pipe may take only part of the text, and a signal may interrupt the call, so writing goes
    // on from the bytes already accepted.
    while (done < text.size()) {
      const ssize_t n = ::write(channel[1], text.data() + done, text.size() - done);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  // The parent has just closed its own copy of the write end; with that still open, read would
  // wait forever and not report the end of the child's text.
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(channel[0], chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(channel[0]);
  // Waiting comes after reading to the end: a child with more text than the pipe holds blocks
  // until somebody reads, so waiting first could hang both.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Covers a child ended by a signal, for example by the abort in MakeBuffer, as well as a
  // non-zero exit status.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report.failure = "the child did not end well";

  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Splits at the first '=', so a value may contain more of them; a line without one is passed
    // over.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    report.values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  // Looked up with count first, because operator[] would add an empty "skip" entry to the map.
  if (report.values.count("skip") != 0) report.skipReason = report.values["skip"];
  return report;
}

// Runs `scenario` in a forked child that sees a 64 KiB tmpfs mounted on `folder`; skipped when
// the machine allows no such mount.
ChildReport RunOnSmallTmpfs(const std::string& folder,
                            const std::function<std::string(const std::string&)>& scenario) {
  // Capturing by reference is fine, since RunInChild is done with both functions before it
  // returns. The parent sees the folder without the mount, so what happens on the tmpfs can be
  // known only from the report.
  return RunInChild([&folder] { return MountSmallTmpfs(folder); },
                    [&folder, &scenario] { return scenario(folder); });
}

// Fills the file system holding `folder` up to the last byte.
void FillUp(const std::string& folder) {
  const std::string filler = folder + "/filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  // Writes blocks of 4096 bytes until one does not fit whole, then tries 2048, 1024 and so on down
  // to single bytes; halving 1 gives 0 and ends the loop.
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  ::close(fd);
}

std::string SizeOf(const std::string& path) {
  struct stat st;
  // A word instead of a number, so that a removed file and an empty one stay apart in the report.
  if (::stat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_size);
}

class FullDiskTest : public LibraryFilesTest {
 protected:
  ChildReport Run(const std::function<std::string(const std::string&)>& scenario) {
    const std::string folder = PathOf("small");
    // The mount point has to exist before the child mounts on it. A function that returns a value
    // cannot use ASSERT, hence the abort.
    if (::mkdir(folder.c_str(), 0755) != 0) std::abort();
    return RunOnSmallTmpfs(folder, scenario);
  }
};

// Saves a library larger than the free space; reports what the save left.
std::string AppendTooMuch(const std::string& folder, bool existing) {
  // Runs inside the forked child, where a failed expectation would not reach the parent's test
  // result, so each finding is written to the report and judged there.
  const std::string path = folder + "/Font_.bin";
  const std::string earlier = Pattern(100, 13);
  if (existing) WriteFile(path, earlier);

  FakeHost host;
  LibraryOutput output(host);
  host.answer = folder + "/Font_";
  // 256 KiB is four times the whole tmpfs, so the write fails whether or not an earlier file takes
  // up some of it.
  LibraryBuffer buffer = MakeBuffer(Pattern(256 * 1024, 14));
  std::ostringstream out;
  out << "result=" << output.SaveLibraryFile(buffer, buffer.Size()) << "\n";
  out << "released=" << !buffer.Allocated() << "\n";
  out << "messages=" << host.messages.size() << "\n";
  if (!host.messages.empty()) out << "message=" << Escape(host.messages.front()) << "\n";
  out << "size=" << SizeOf(path) << "\n";
  if (existing) out << "intact=" << (ReadFile(path) == earlier) << "\n";

  // The space the failed save took is free again: a library that fits goes in after.
  host.messages.clear();
  // These 2048 bytes fit only if the failed save gave its space back. They go through the same
  // output object, which must therefore be usable after an error.
  const std::string small = Pattern(2048, 15);
  LibraryBuffer fits = MakeBuffer(small);
  out << "retry=" << output.SaveLibraryFile(fits, fits.Size()) << "\n";
  // With an earlier file the result is 100 + 2048 = 2148 bytes, without one just the 2048. A
  // remnant of the failed library would break the comparison.
  out << "retryIntact=" << (ReadFile(path) == (existing ? earlier : "") + small) << "\n";
  return out.str();
}

TEST_F(FullDiskTest, FailedAppendLeavesTheExistingFileAsItWas) {
  const ChildReport report =
      Run([](const std::string& folder) { return AppendTooMuch(folder, true); });
  ASSERT_EQ(report.failure, "");
  if (!report.skipReason.empty()) GTEST_SKIP() << "no private tmpfs: " << report.skipReason;

  const std::string path = PathOf("small/Font_.bin");
  // A copy, because report is const and operator[] on a map is not; a key the child did not report
  // reads as an empty string and fails its expectation.
  auto values = report.values;
  EXPECT_EQ(values["result"], std::to_string(kLibraryWriteFailed));
  EXPECT_EQ(values["released"], "1");
  EXPECT_EQ(values["messages"], "1");
  // The message names the full path in quotes. The child mounted on this same path, so the parent
  // can build the expected text itself.
  EXPECT_NE(values["message"].find("'" + path + "'"), std::string::npos) << values["message"];
  EXPECT_NE(values["message"].find("No space left on device"), std::string::npos)
      << values["message"];
  EXPECT_NE(values["message"].find("keeps its earlier content"), std::string::npos)
      << values["message"];
  EXPECT_EQ(values["size"], "100");
  EXPECT_EQ(values["intact"], "1");
  EXPECT_EQ(values["retry"], std::to_string(kLibraryWritten));
  EXPECT_EQ(values["retryIntact"], "1");
}

TEST_F(FullDiskTest, FailedSaveRemovesTheFileItCreated) {
  const ChildReport report =
      Run([](const std::string& folder) { return AppendTooMuch(folder, false); });
  ASSERT_EQ(report.failure, "");
  if (!report.skipReason.empty()) GTEST_SKIP() << "no private tmpfs: " << report.skipReason;

  auto values = report.values;
  EXPECT_EQ(values["result"], std::to_string(kLibraryWriteFailed));
  EXPECT_EQ(values["released"], "1");
  EXPECT_NE(values["message"].find("No space left on device"), std::string::npos)
      << values["message"];
  EXPECT_NE(values["message"].find("'" + PathOf("small/Font_.bin") + "'"), std::string::npos)
      << values["message"];
  // A file that the save itself created must go again after the failure, where an earlier file
  // would be cut back to its old length.
  EXPECT_EQ(values["size"], "missing");
  EXPECT_EQ(values["retry"], std::to_string(kLibraryWritten));
  EXPECT_EQ(values["retryIntact"], "1");
}

TEST_F(FullDiskTest, FailedWidthListLeavesNoPartialList) {
  const ChildReport report = Run([](const std::string& folder) {
    const std::string listPath = folder + "/Font_-Addr.txt";
    // The list is written before the disk is filled, so the name exists and can still be opened
    // when no space is left.
    WriteFile(listPath, "{0,1,2,};");
    FillUp(folder);

    FakeHost host;
    LibraryOutput output(host);
    output.FLibraryPath = folder + "/Font_.bin";
    std::ostringstream out;
    // With 4 KiB pages, truncating the old list frees one page at most while 16 KiB need four, so
    // the write fails although the open succeeded.
    out << "result=" << output.SaveWidthList(std::string(16 * 1024, '7')) << "\n";
    out << "messages=" << host.messages.size() << "\n";
    if (!host.messages.empty()) out << "message=" << Escape(host.messages.front()) << "\n";
    out << "size=" << SizeOf(listPath) << "\n";
    out << "last=" << output.LastWidthListPath() << "\n";
    return out.str();
  });
  ASSERT_EQ(report.failure, "");
  if (!report.skipReason.empty()) GTEST_SKIP() << "no private tmpfs: " << report.skipReason;

  auto values = report.values;
  EXPECT_EQ(values["result"], std::to_string(kWidthListWriteFailed));
  EXPECT_EQ(values["messages"], "1");
  EXPECT_NE(values["message"].find("'" + PathOf("small/Font_-Addr.txt") + "'"), std::string::npos)
      << values["message"];
  EXPECT_NE(values["message"].find("No space left on device"), std::string::npos)
      << values["message"];
  // Unlike a library, an old list is not brought back: the file remains, but empty.
  EXPECT_EQ(values["size"], "0");
  EXPECT_EQ(values["last"], "");
}

// --- Folder permissions, as a user for whom they count. ---

constexpr uid_t kNobody = 65534;

// In the child: a process running as root drops to uid and gid 65534 (supplementary groups
// first), so that folder permissions stop it as they stop any user; an unprivileged process
// stays as it is. Returns an empty string or why not.
std::string DropRoot() {
  if (::geteuid() != 0) return "";
  // The order matters: changing groups needs root's rights, which are gone once setresuid has run,
  // so the user id comes last.
  if (::setgroups(0, nullptr) != 0) return std::string("setgroups: ") + std::strerror(errno);
  if (::setresgid(kNobody, kNobody, kNobody) != 0)
    return std::string("setresgid: ") + std::strerror(errno);
  // Real, effective and saved id are set together, so that no root id remains to switch back to.
  if (::setresuid(kNobody, kNobody, kNobody) != 0)
    return std::string("setresuid: ") + std::strerror(errno);
  return "";
}

// A folder without write permission: nothing can be created in it, but a writable file in it
// can still be appended to and replaced, keeping its mode. Runs as uid 65534 when the suite
// runs as root.
TEST_F(LibraryFilesTest, FolderWithoutWritePermission) {
  const bool root = ::geteuid() == 0;
  // The test folder may be 0700; the unprivileged child must reach into it.
  if (root) {
    // mkdtemp creates the folder with mode 0700, which would keep uid 65534 from reaching anything
    // below it.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  }
  const std::string folder = PathOf("readonly");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string kept = folder + "/kept.bin";
  const std::string earlier = Pattern(1000, 30);
  WriteFile(kept, earlier);
  ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
  if (root) {
    // The file must belong to the user the child becomes, since mode 0600 lets only the owner
    // write.
    ASSERT_EQ(::chown(kept.c_str(), kNobody, kNobody), 0);
  }
  // Comes after the file is created and set up, because from here on an ordinary user can add
  // nothing to the folder.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const FileFacts before = FactsOf(kept);
  const std::string longer = Pattern(3000, 31);
  const std::string shorter = Pattern(300, 32);

  const ChildReport report = RunInChild(DropRoot, [&] {
    std::ostringstream out;
    // Entering the folder needs search permission on each folder above it as well. access checks
    // the real user id, which DropRoot has changed along with the effective one.
    if (::access(folder.c_str(), X_OK) != 0) {
      out << "unreachable=" << std::strerror(errno) << "\n";
      return out.str();
    }
    FakeHost host;
    LibraryOutput output(host);
    // The saves share one output and one host, so the write mode is set anew each time, and
    // messages add up until they are cleared.
    auto save = [&](const std::string& name, const std::string& bytes, bool replace) {
      output.replaceExisting = replace;
      host.answer = name;
      LibraryBuffer buffer = MakeBuffer(bytes);
      return output.SaveLibraryFile(buffer, buffer.Size());
    };
    out << "create=" << save(folder + "/font", Pattern(300, 33), false) << "\n";
    out << "createMessage=" << (host.messages.empty() ? "" : Escape(host.messages.back())) << "\n";
    host.messages.clear();
    // The file goes from 1000 bytes to 3000, then to 300, and the last append makes it 303; a
    // folder that refuses new files must not hinder any of these steps.
    out << "grow=" << save(kept, longer, true) << "\n";
    out << "grown=" << (ReadFile(kept) == longer) << "\n";
    out << "shrink=" << save(kept, shorter, true) << "\n";
    out << "shrunk=" << (ReadFile(kept) == shorter) << "\n";
    out << "append=" << save(kept, "xyz", false) << "\n";
    out << "messages=" << host.messages.size() << "\n";
    if (!host.messages.empty()) out << "message=" << Escape(host.messages.front()) << "\n";
    return out.str();
  });
  ASSERT_EQ(report.failure, "");
  if (!report.skipReason.empty()) GTEST_SKIP() << "cannot drop root: " << report.skipReason;
  auto values = report.values;
  // This is asserted before the other values are looked at, since an unreachable folder ends the
  // child's report after that one line.
  ASSERT_EQ(values.count("unreachable"), 0u)
      << "uid " << kNobody << " cannot enter " << folder << " (" << values["unreachable"]
      << "): set TMPDIR to a folder every user can enter";

  EXPECT_EQ(values["create"], std::to_string(kLibraryOpenFailed));
  // Escape has turned the newline at the end of the message into a backslash and an n.
  EXPECT_EQ(values["createMessage"], "open Creat file error!\\n");
  EXPECT_EQ(values["grow"], std::to_string(kLibraryWritten));
  EXPECT_EQ(values["grown"], "1");
  EXPECT_EQ(values["shrink"], std::to_string(kLibraryWritten));
  EXPECT_EQ(values["shrunk"], "1");
  EXPECT_EQ(values["append"], std::to_string(kLibraryWritten));
  EXPECT_EQ(values["messages"], "0") << values["message"];

  EXPECT_EQ(ReadFile(kept), shorter + "xyz");
  const FileFacts after = FactsOf(kept);
  EXPECT_EQ(after.mode, 0600u) << std::oct << after.mode;
  EXPECT_EQ(after.uid, before.uid);
  EXPECT_EQ(after.gid, before.gid);
  // Neither the refused font.bin nor a temporary file may appear beside the kept one.
  EXPECT_EQ(NamesBelow(folder), std::vector<std::string>{"kept.bin"});
}

// --- A file size limit (RLIMIT_FSIZE): a write past it fails with EFBIG. ---

// Every way of writing stops at the limit and leaves the file as it was (a created file gone;
// a width list, whose earlier content belongs to an earlier library, empty).
TEST_F(LibraryFilesTest, FileSizeLimitLeavesEveryFileAsItWas) {
  enum class Way { kAppend, kReplace, kReplaceInPlace, kCreate, kWidthList };
  const struct {
    const char* label;
    Way way;
  } cases[] = {
      {"append", Way::kAppend},
      {"replace", Way::kReplace},
      {"replace a file with two hard links (in place)", Way::kReplaceInPlace},
      {"create", Way::kCreate},
      {"width list", Way::kWidthList},
  };
  constexpr rlim_t kLimit = 64 * 1024;
  const std::string earlier = Pattern(1000, 40);
  // 128 KiB is twice the limit, so the write begins and then fails partway, which leaves something
  // to undo.
  const std::string library = Pattern(128 * 1024, 41);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The create case must find no file under its name; the others start from 1000 earlier bytes.
    if (cases[i].way == Way::kCreate) continue;
    const std::string name = PathOf("f" + std::to_string(i));
    WriteFile(name + (cases[i].way == Way::kWidthList ? "-Addr.txt" : ".bin"), earlier);
    if (cases[i].way == Way::kReplaceInPlace) {
      // Gives f2.bin a second name. Since both names share one file, other.bin shows at the end
      // whether the content was restored in that very file.
      ASSERT_EQ(::link((name + ".bin").c_str(), PathOf("other.bin").c_str()), 0);
    }
  }

  const ChildReport report = RunInChild(
      [] {
        // As the programs do: the signal would end the process before the rollback.
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are equal. They are set in the child only, so the parent and the
        // tests after it can still write large files.
        const rlimit limit{kLimit, kLimit};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0
                   ? std::string()
                   : std::string("setrlimit: ") + std::strerror(errno);
      },
      [&] {
        std::ostringstream out;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
          FakeHost host;
          LibraryOutput output(host);
          // Appended, not "f" + ...: GCC 12's -Wrestrict (at -O2) takes the latter for an
          // overlapping copy.
          std::string file = "f";
          file += std::to_string(i);
          const std::string name = PathOf(file);
          int result;
          if (cases[i].way == Way::kWidthList) {
            output.FLibraryPath = name + ".bin";
            result = output.SaveWidthList(library);
          } else {
            output.replaceExisting =
                cases[i].way == Way::kReplace || cases[i].way == Way::kReplaceInPlace;
            host.answer = name;
            LibraryBuffer buffer = MakeBuffer(library);
            result = output.SaveLibraryFile(buffer, buffer.Size());
          }
          // The case number goes in front of each key, as in "2.result", so that all five cases
          // fit into one report.
          out << i << ".result=" << result << "\n";
          out << i << ".messages=" << host.messages.size() << "\n";
          if (!host.messages.empty()) out << i << ".message=" << Escape(host.messages[0]) << "\n";
        }
        return out.str();
      });
  ASSERT_EQ(report.failure, "");
  if (!report.skipReason.empty()) GTEST_SKIP() << report.skipReason;

  auto values = report.values;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.label);
    const std::string key = std::to_string(i);
    const std::string name = PathOf("f" + key);
    // int{} brings both branches of the conditional to one type before the number is turned into
    // text.
    EXPECT_EQ(values[key + ".result"],
              std::to_string(c.way == Way::kWidthList ? int{kWidthListWriteFailed}
                                                      : int{kLibraryWriteFailed}));
    EXPECT_EQ(values[key + ".messages"], "1");
    EXPECT_NE(values[key + ".message"].find(std::strerror(EFBIG)), std::string::npos)
        << values[key + ".message"];
    switch (c.way) {
      case Way::kCreate:
        EXPECT_FALSE(fs::exists(name + ".bin"));
        break;
      case Way::kWidthList:
        EXPECT_EQ(ReadFile(name + "-Addr.txt"), "");
        break;
      default:
        // Append, replace and replace in place share this rule: the 1000 earlier bytes are back,
        // and the message tells the user so.
        EXPECT_EQ(ReadFile(name + ".bin"), earlier);
        EXPECT_NE(values[key + ".message"].find("keeps its earlier content"), std::string::npos)
            << values[key + ".message"];
    }
  }
  EXPECT_EQ(ReadFile(PathOf("other.bin")), earlier);
  // f3.bin is missing from the list because the create case was undone, whereas the width list
  // f4-Addr.txt stays as an empty file.
  EXPECT_EQ(NamesBelow(dir_),
            (std::vector<std::string>{"f0.bin", "f1.bin", "f2.bin", "f4-Addr.txt", "other.bin"}))
      << "no temporary file is left";
}

// A library of megabytes in a buffer on a page boundary goes straight to the disk where the
// file's offset allows it (the rest, and anything unaligned, through the page cache): whichever
// way, the file reads back as it would have been written at once.
TEST_F(LibraryFilesTest, LargeLibrariesReadBackAlikeWhicheverWayTheyAreWritten) {
  // The extra 1000 bytes keep the length from being a whole number of pages, so a large aligned
  // part is followed by a short rest.
  const std::string library = Pattern((std::size_t{1} << 20) + 1000, 50);
  const struct {
    const char* label;
    // Also part of the file name, so the values must differ from case to case: large0, large8192,
    // large100 and large300.
    std::size_t earlier;  // bytes the file holds before; 0 with no file
    bool replace;
  } cases[] = {
      {"a new file", 0, false},
      {"appended after two whole pages", 8192, false},
      {"appended after 100 bytes", 100, false},
      {"replacing", 300, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = PathOf(std::string("large") + std::to_string(c.earlier));
    const std::string earlier = Pattern(c.earlier, 51);
    if (c.earlier > 0) WriteFile(name + ".bin", earlier);
    output_.replaceExisting = c.replace;
    ASSERT_EQ(Save(name, library), kLibraryWritten);
    EXPECT_TRUE(host_.messages.empty());
    const auto content = ReadFile(name + ".bin");
    ASSERT_TRUE(content);
    // Compared inside EXPECT_TRUE, so that a failure prints the length and not more than a
    // megabyte of raw bytes.
    EXPECT_TRUE(*content == (c.replace ? library : earlier + library)) << content->size();
  }
  output_.replaceExisting = false;
}

// A write straight to the disk that fails (here at a file size limit) is undone as any other:
// a created file is gone, a replaced one keeps its content, no temporary file is left.
TEST_F(LibraryFilesTest, LargeLibraryPastAFileSizeLimitLeavesEveryFileAsItWas) {
  const std::string earlier = Pattern(1000, 52);
  WriteFile(PathOf("kept.bin"), earlier);
  const ChildReport report = RunInChild(
      [] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit is 1 MiB and the library 8 MiB, so the failure comes in the middle of a large
        // write.
        const rlimit limit{1 << 20, 1 << 20};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0
                   ? std::string()
                   : std::string("setrlimit: ") + std::strerror(errno);
      },
      [&] {
        std::ostringstream out;
        const std::string library = Pattern(std::size_t{8} << 20, 53);
        for (const bool replace : {false, true}) {
          FakeHost host;
          LibraryOutput output(host);
          output.replaceExisting = replace;
          host.answer = PathOf(replace ? "kept" : "created");
          LibraryBuffer buffer = MakeBuffer(library);
          const int result = output.SaveLibraryFile(buffer, buffer.Size());
          // A bool prints as 0 or 1, so the keys are "0.result" for the created file and
          // "1.result" for the replaced one, as the loop over "0" and "1" below expects.
          out << replace << ".result=" << result << "\n";
          out << replace << ".messages=" << host.messages.size() << "\n";
        }
        return out.str();
      });
  ASSERT_EQ(report.failure, "");
  if (!report.skipReason.empty()) GTEST_SKIP() << report.skipReason;
  auto values = report.values;
  for (const char* key : {"0", "1"}) {
    EXPECT_EQ(values[std::string(key) + ".result"], std::to_string(int{kLibraryWriteFailed}));
    EXPECT_EQ(values[std::string(key) + ".messages"], "1");
  }
  EXPECT_FALSE(fs::exists(PathOf("created.bin")));
  EXPECT_EQ(ReadFile(PathOf("kept.bin")), earlier);
  EXPECT_EQ(NamesBelow(dir_), std::vector<std::string>{"kept.bin"}) << "no temporary file is left";
}

}  // namespace
}  // namespace tess
