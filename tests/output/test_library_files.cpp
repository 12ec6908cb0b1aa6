// The library file writer and the width list file, against real files in a fresh folder.

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
    bytes[i] = static_cast<char>((i * 131 + seed * 17 + (i >> 8)) & 0xFF);
  }
  return bytes;
}

LibraryBuffer MakeBuffer(const std::string& bytes) {
  LibraryBuffer buffer;
  if (!buffer.Allocate(bytes.size())) std::abort();
  if (!bytes.empty()) std::memcpy(buffer.Data(), bytes.data(), bytes.size());
  return buffer;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string NewTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tess-output-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

class LibraryFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = NewTempFolder(); }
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
    host_.answer = dialogName;
    LibraryBuffer buffer = MakeBuffer(bytes);
    const int result = output_.SaveLibraryFile(buffer, bytes.size());
    EXPECT_FALSE(buffer.Allocated()) << "the library buffer must be released";
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(output_.LastLibraryResult(), result);
    return result;
  }

  std::string dir_;
  FakeHost host_;
  LibraryOutput output_{host_};
};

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
  EXPECT_EQ(host_.offeredName, "Font_");
  EXPECT_EQ(host_.offeredFilter, "*.bin");
  EXPECT_TRUE(host_.messages.empty());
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
  ASSERT_EQ(content->size(), 2148u);
  EXPECT_EQ(content->substr(0, 100), earlier);
  EXPECT_EQ(content->substr(100), library);
}

TEST_F(LibraryFilesTest, WritingTwiceHoldsTheLibraryTwice) {
  const std::string library = Pattern(777, 4);
  EXPECT_EQ(Save(PathOf("twice"), library), kLibraryWritten);
  EXPECT_EQ(Save(PathOf("twice"), library), kLibraryWritten);
  EXPECT_EQ(ReadFile(PathOf("twice.bin")), library + library);
}

TEST_F(LibraryFilesTest, EmptyLibraryCreatesAnEmptyFileOrLeavesOneUnchanged) {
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
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const int truncated = ::ftruncate(fd, hugeLength);
    const int error = errno;
    ::close(fd);
    if (truncated != 0) GTEST_SKIP() << "no sparse 1 TiB file here: " << std::strerror(error);
  }
  const std::string library = Pattern(4096, 6);
  EXPECT_EQ(Save(path, library), kLibraryWritten);

  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, hugeLength + 4096);
  std::string tail(4096, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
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
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(LibraryFilesTest, EmptyNameIsRefused) {
  output_.FLibraryPath = "/earlier/Font_.bin";
  EXPECT_EQ(Save(std::string(), Pattern(64, 8)), kLibraryEmptyName);
  EXPECT_EQ(host_.messages, std::vector<std::string>{"Error file's name"});
  EXPECT_EQ(output_.FLibraryPath, "/earlier/Font_.bin");
}

TEST_F(LibraryFilesTest, FileLockedByAnotherProcessIsLeftAlone) {
  const std::string path = PathOf("locked.bin");
  const std::string earlier = Pattern(100, 9);
  WriteFile(path, earlier);
  {
    testing::LockHolder holder(path);
    ASSERT_TRUE(holder.locked());
    EXPECT_EQ(Save(PathOf("locked"), Pattern(500, 10)), kLibraryOpenFailed);
  }
  EXPECT_EQ(host_.messages, std::vector<std::string>{"open Creat file error!\n"});
  EXPECT_EQ(output_.FLibraryPath, path) << "the name is settled before the file is opened";
  EXPECT_EQ(ReadFile(path), earlier);

  // The width list still goes beside the name that could not be opened.
  EXPECT_EQ(output_.SaveWidthList("{0,};"), kWidthListWritten);
  EXPECT_EQ(ReadFile(PathOf("locked-Addr.txt")), "{0,};");

  // Once the other process lets go, the same name can be written.
  host_.messages.clear();
  EXPECT_EQ(Save(path, "xyz"), kLibraryWritten);
  EXPECT_EQ(ReadFile(path), earlier + "xyz");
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
    EXPECT_EQ(output_.FLibraryPath, c.expectedPath);
  }
  EXPECT_TRUE(fs::is_directory(PathOf("folder.bin")));
  EXPECT_TRUE(fs::is_empty(PathOf("folder.bin")));
  EXPECT_FALSE(fs::exists(PathOf("missing")));
}

TEST_F(LibraryFilesTest, FolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: a read-only folder does not stop writes";
  ASSERT_EQ(::mkdir(PathOf("readonly").c_str(), 0555), 0);
  EXPECT_EQ(Save(PathOf("readonly/font"), Pattern(300, 11)), kLibraryOpenFailed);
  EXPECT_EQ(host_.messages, std::vector<std::string>{"open Creat file error!\n"});
  EXPECT_EQ(output_.FLibraryPath, PathOf("readonly/font.bin"));
  EXPECT_TRUE(fs::is_empty(PathOf("readonly")));
}

TEST_F(LibraryFilesTest, WidthListGoesBesideTheLibrary) {
  ASSERT_EQ(Save(PathOf("Font_"), Pattern(10, 12)), kLibraryWritten);
  const std::string list = "{0,1,2,3,4,5,6,7,8,9,\r\n};";
  EXPECT_EQ(output_.SaveWidthList(list), kWidthListWritten);
  EXPECT_EQ(ReadFile(PathOf("Font_-Addr.txt")), list);
  EXPECT_EQ(output_.LastWidthListPath(), PathOf("Font_-Addr.txt"));
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(LibraryFilesTest, ShorterWidthListReplacesALongerOne) {
  output_.FLibraryPath = PathOf("Font_.bin");
  const std::string longer(600, '9');
  WriteFile(PathOf("Font_-Addr.txt"), longer);
  EXPECT_EQ(output_.SaveWidthList("{32,};"), kWidthListWritten);
  EXPECT_EQ(ReadFile(PathOf("Font_-Addr.txt")), "{32,};");
}

TEST_F(LibraryFilesTest, WidthListWithoutALibraryName) {
  EXPECT_EQ(output_.SaveWidthList("{0,};"), kWidthListNoLibrary);
  EXPECT_EQ(host_.messages, std::vector<std::string>{"The file does not exist."});
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_EQ(output_.LastWidthListPath(), "");
}

TEST_F(LibraryFilesTest, WidthListThatCannotBeOpened) {
  const std::string locked = PathOf("locked-Addr.txt");
  WriteFile(locked, "earlier list");
  ASSERT_EQ(::mkdir(PathOf("folder-Addr.txt").c_str(), 0755), 0);

  const struct {
    const char* label;
    std::string libraryPath;
  } cases[] = {
      {"locked by another process", PathOf("locked.bin")},
      {"name is a folder", PathOf("folder.bin")},
      {"missing folder", PathOf("missing/f.bin")},
  };
  testing::LockHolder holder(locked);
  ASSERT_TRUE(holder.locked());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    host_.messages.clear();
    output_.FLibraryPath = c.libraryPath;
    EXPECT_EQ(output_.SaveWidthList("{1,};"), kWidthListOpenFailed);
    EXPECT_EQ(host_.messages, std::vector<std::string>{"The file might not be accessibl."});
  }
  EXPECT_EQ(ReadFile(locked), "earlier list") << "a locked list is not truncated";
  EXPECT_EQ(output_.LastWidthListPath(), "");
}

// --- A full disk, for real: a small tmpfs mounted in a private mount namespace of a child. ---

// Runs `scenario` in a forked child that sees a 64 KiB tmpfs mounted on `folder`, and returns
// the key=value lines the scenario reports; or, when the machine allows no such mount, the
// reason in `skipReason`.
struct ChildReport {
  std::map<std::string, std::string> values;
  std::string skipReason;
  std::string failure;
};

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
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// In the child: a mount namespace of its own (with a user namespace when not root, as
// `unshare -rm` does), private propagation, and the tmpfs. Returns an empty string or why not.
std::string MountSmallTmpfs(const std::string& folder) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  } else {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return std::string("unshare: ") + std::strerror(errno);
    }
    WriteProcFile("/proc/self/setgroups", "deny");
    if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return "cannot map the user namespace";
    }
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("private propagation: ") + std::strerror(errno);
  }
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    return std::string("mount tmpfs: ") + std::strerror(errno);
  }
  return "";
}

ChildReport RunOnSmallTmpfs(const std::string& folder,
                            const std::function<std::string(const std::string&)>& scenario) {
  ChildReport report;
  int channel[2];
  if (::pipe(channel) != 0) {
    report.failure = "pipe failed";
    return report;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(channel[0]);
    const std::string whyNot = MountSmallTmpfs(folder);
    const std::string text = whyNot.empty() ? scenario(folder) : "skip=" + whyNot + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(channel[1], text.data() + done, text.size() - done);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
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
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report.failure = "the child did not end well";

  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    report.values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  if (report.values.count("skip") != 0) report.skipReason = report.values["skip"];
  return report;
}

// Fills the file system holding `folder` up to the last byte.
void FillUp(const std::string& folder) {
  const std::string filler = folder + "/filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  ::close(fd);
}

std::string SizeOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_size);
}

class FullDiskTest : public LibraryFilesTest {
 protected:
  ChildReport Run(const std::function<std::string(const std::string&)>& scenario) {
    const std::string folder = PathOf("small");
    if (::mkdir(folder.c_str(), 0755) != 0) std::abort();
    return RunOnSmallTmpfs(folder, scenario);
  }
};

// Saves a library larger than the free space; reports what the save left.
std::string AppendTooMuch(const std::string& folder, bool existing) {
  const std::string path = folder + "/Font_.bin";
  const std::string earlier = Pattern(100, 13);
  if (existing) WriteFile(path, earlier);

  FakeHost host;
  LibraryOutput output(host);
  host.answer = folder + "/Font_";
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
  const std::string small = Pattern(2048, 15);
  LibraryBuffer fits = MakeBuffer(small);
  out << "retry=" << output.SaveLibraryFile(fits, fits.Size()) << "\n";
  out << "retryIntact=" << (ReadFile(path) == (existing ? earlier : "") + small) << "\n";
  return out.str();
}

TEST_F(FullDiskTest, FailedAppendLeavesTheExistingFileAsItWas) {
  const ChildReport report =
      Run([](const std::string& folder) { return AppendTooMuch(folder, true); });
  ASSERT_EQ(report.failure, "");
  if (!report.skipReason.empty()) GTEST_SKIP() << "no private tmpfs: " << report.skipReason;

  const std::string path = PathOf("small/Font_.bin");
  auto values = report.values;
  EXPECT_EQ(values["result"], std::to_string(kLibraryWriteFailed));
  EXPECT_EQ(values["released"], "1");
  EXPECT_EQ(values["messages"], "1");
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
  EXPECT_EQ(values["size"], "missing");
  EXPECT_EQ(values["retry"], std::to_string(kLibraryWritten));
  EXPECT_EQ(values["retryIntact"], "1");
}

TEST_F(FullDiskTest, FailedWidthListLeavesNoPartialList) {
  const ChildReport report = Run([](const std::string& folder) {
    const std::string listPath = folder + "/Font_-Addr.txt";
    WriteFile(listPath, "{0,1,2,};");
    FillUp(folder);

    FakeHost host;
    LibraryOutput output(host);
    output.FLibraryPath = folder + "/Font_.bin";
    std::ostringstream out;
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
  EXPECT_EQ(values["size"], "0");
  EXPECT_EQ(values["last"], "");
}

}  // namespace
}  // namespace tess
