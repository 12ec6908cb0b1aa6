// The fault table: every way a run can go wrong, driven through tessarine-cli. Each row ends
// in its clear message and exit code, never a signal or a sanitizer report, and loses
// nothing: files that were there before keep their bytes, and no file appears that the row
// does not name.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "generators/Generators.h"
#include "gtest/gtest.h"

#if defined(__SANITIZE_ADDRESS__)
#define TESS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESS_UNDER_ASAN 1
#endif
#endif

#include "tests/support/LockHolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// --- Files ------------------------------------------------------------------------------------

// Bytes that differ from position to position, so that a shifted, cut or appended copy shows.
std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 167 + seed * 29 + (i >> 9)) & 0xFF);
  return bytes;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Everything below `folder`: relative path -> content ("<dir>" for a folder).
using Tree = std::map<std::string, std::string>;

Tree Snapshot(const std::string& folder) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    tree[name] = entry.is_directory() ? "<dir>" : Slurp(entry.path().string());
  }
  return tree;
}

// --- Running the command line ---------------------------------------------------------------

struct Outcome {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

struct SpawnOptions {
  std::string cwd;
  std::string captureDir;           // stdout and stderr land here, outside the checked folder
  std::uint64_t addressLimit = 0;   // RLIMIT_AS for the child; 0 leaves it alone
  std::uint64_t fileSizeLimit = 0;  // RLIMIT_FSIZE for the child, as `ulimit -f`; 0: none
  bool interrupt = false;           // send SIGINT once the program has installed its handler
};

// True once `pid` runs `program` and catches SIGINT (its handler is installed); false when
// it is gone. Until the exec the child is a copy of this test, whose handlers do not count.
bool WaitForSigintHandler(pid_t pid, const std::string& program) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::error_code ignored;
  const fs::path target = fs::canonical(program, ignored);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream status(proc + "/status");
    if (!status.is_open()) return false;
    bool catches = false;
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return false;
      if (line.rfind("SigCgt:", 0) == 0)
        catches = std::stoull(line.substr(7), nullptr, 16) & (1ULL << (SIGINT - 1));
    }
    if (catches && fs::read_symlink(proc + "/exe", ignored) == target) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

Outcome Spawn(const std::vector<std::string>& argv, const SpawnOptions& options) {
  const std::string outPath = options.captureDir + "/out";
  const std::string errPath = options.captureDir + "/err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (options.addressLimit != 0) {
      const rlimit limit{options.addressLimit, options.addressLimit};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    }
    // SIGXFSZ keeps its default action (ending the process) here: the program must ignore it
    // itself.
    if (options.fileSizeLimit != 0) {
      const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  Outcome outcome;
  if (pid < 0) return outcome;
  if (options.interrupt && WaitForSigintHandler(pid, argv[0])) ::kill(pid, SIGINT);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = Slurp(outPath);
  outcome.err = Slurp(errPath);
  return outcome;
}

// --- A full disk: a small tmpfs in a private mount namespace ---------------------------------

// Runs the command with a 256 KiB tmpfs mounted on `work`, seeded with the content `work` has
// now; afterwards `work` holds what the tmpfs held. Exit 125 from the wrapper means the mount
// could not be made.
constexpr const char* kSmallDiskScript = R"(
work=$1; seed=$2; after=$3; shift 3
cp -a "$work"/. "$seed"/ || exit 125
mount -t tmpfs -o size=256k,mode=0755 tmpfs "$work" || exit 125
cp -a "$seed"/. "$work"/ || exit 125
cd "$work" || exit 125
"$@"
rc=$?
cd / && cp -a "$work"/. "$after"/ || exit 125
exit $rc
)";

// Why a private tmpfs cannot be mounted here, or "" when it can.
const std::string& SmallDiskUnavailable() {
  static const std::string reason = [] {
    char pattern[] = "/tmp/tessarine-fault-probe-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return std::string("no temporary folder");
    const std::string probe = std::string("mount -t tmpfs -o size=16k tmpfs ") + pattern;
    const std::string command =
        "unshare -m --propagation private sh -c '" + probe + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    fs::remove_all(pattern);
    if (status != 0)
      return std::string(
          "unshare -m with a tmpfs mount is not permitted here (needs root or "
          "CAP_SYS_ADMIN)");
    return std::string();
  }();
  return reason;
}

// --- The table ------------------------------------------------------------------------------

enum class Condition {
  kNone,
  kLockedTarget,        // another process holds flock(LOCK_EX) on `locked`
  kRecordLockedTarget,  // another process holds a lockf(F_LOCK) record lock on `locked`
  kFileSizeLimit,       // the file size limit (RLIMIT_FSIZE) is 64 KiB
  kFullDisk,            // the command's folder is a 256 KiB tmpfs
  kNoMemory,            // the address space is limited to 768 MiB
  kInterrupted,         // SIGINT arrives while the command runs
};

// A file there before the run; `size` < 0 makes a folder. "{dejavu}" as content copies the
// DejaVu Sans file, "{dejavu:N}" its first N bytes.
struct Existing {
  Existing(std::string n, long s = 1000, std::string c = {})
      : name(std::move(n)), size(s), content(std::move(c)) {}
  std::string name;
  long size;
  std::string content;  // empty: Pattern(size)
};

struct NewFile {
  std::string name;
  std::size_t size;
};

struct Fault {
  Fault(const char* n, std::vector<std::string> a, int code, std::string text)
      : name(n), args(std::move(a)), exitCode(code), message(std::move(text)) {}
  Fault& With(std::vector<Existing> files) {
    existing = std::move(files);
    return *this;
  }
  Fault& Under(Condition c, std::string lockedFile = {}) {
    condition = c;
    locked = std::move(lockedFile);
    return *this;
  }
  Fault& Creates(std::string file, std::size_t size) {
    created.push_back({std::move(file), size});
    return *this;
  }

  const char* name;
  std::vector<std::string> args;
  int exitCode;
  std::string message;  // expected on stderr; "" for rows that succeed
  std::vector<Existing> existing;
  Condition condition = Condition::kNone;
  std::string locked;            // the file another process holds locked
  std::vector<NewFile> created;  // the only files the row may add
};

std::ostream& operator<<(std::ostream& out, const Fault& f) {
  return out << f.name;
}

class FaultTest : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarine-fault-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    work_ = root_ + "/work";
    fs::create_directory(work_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void Prepare(const Fault& f) {
    for (std::size_t i = 0; i < f.existing.size(); ++i) {
      const Existing& e = f.existing[i];
      const std::string path = work_ + "/" + e.name;
      if (e.size < 0) {
        fs::create_directories(path);
      } else if (e.content.rfind("{dejavu", 0) == 0) {
        std::string font = Slurp(kDejaVu);
        const std::size_t colon = e.content.find(':');
        if (colon != std::string::npos) font.resize(std::stoul(e.content.substr(colon + 1)));
        WriteBytes(path, font);
      } else {
        WriteBytes(
            path, e.content.empty() ? Pattern(static_cast<std::size_t>(e.size), i + 1) : e.content);
      }
    }
  }

  Outcome Run(const Fault& f) {
    SpawnOptions options;
    options.cwd = work_;
    options.captureDir = root_;
    options.interrupt = f.condition == Condition::kInterrupted;
    if (f.condition == Condition::kNoMemory) options.addressLimit = std::uint64_t{768} << 20;
    if (f.condition == Condition::kFileSizeLimit) options.fileSizeLimit = 64 * 1024;

    std::vector<std::string> argv;
    if (f.condition == Condition::kFullDisk) {
      for (const char* d : {"/seed", "/after"}) fs::create_directory(root_ + d);
      argv = {"unshare", "-m",  "--propagation", "private",       "sh", "-c", kSmallDiskScript,
              "sh",      work_, root_ + "/seed", root_ + "/after"};
    }
    argv.push_back(TESSARINE_CLI);
    for (const std::string& a : f.args) argv.push_back(a == "{dejavu}" ? kDejaVu : a);

    std::optional<tess::testing::LockHolder> lock;
    if (f.condition == Condition::kLockedTarget || f.condition == Condition::kRecordLockedTarget) {
      lock.emplace(work_ + "/" + f.locked, f.condition == Condition::kLockedTarget
                                               ? tess::testing::LockKind::kFlock
                                               : tess::testing::LockKind::kLockf);
      if (!lock->locked()) ADD_FAILURE() << "could not lock " << f.locked;
    }
    Outcome outcome = Spawn(argv, options);
    if (f.condition == Condition::kFullDisk && outcome.exitCode != 125) {
      // What the small disk held replaces the folder, which the private mount left as it was.
      fs::remove_all(work_);
      fs::rename(root_ + "/after", work_);
    }
    return outcome;
  }

  std::string root_;
  std::string work_;
};

TEST_P(FaultTest, EndsWithItsMessageAndLosesNothing) {
  const Fault& f = GetParam();
  if (f.condition == Condition::kFullDisk && !SmallDiskUnavailable().empty())
    GTEST_SKIP() << SmallDiskUnavailable();
#ifdef TESS_UNDER_ASAN
  if (f.condition == Condition::kNoMemory)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space and reports a failed "
                    "allocation itself; the address-space limit only works without it";
#endif
  const bool usesDejaVu = std::count(f.args.begin(), f.args.end(), "{dejavu}") != 0 ||
                          std::any_of(f.existing.begin(), f.existing.end(), [](const Existing& e) {
                            return e.content.rfind("{dejavu", 0) == 0;
                          });
  if (usesDejaVu && !fs::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";

  Prepare(f);
  const Tree before = Snapshot(work_);
  const Outcome r = Run(f);
  ASSERT_NE(r.exitCode, 125) << "the small disk could not be set up: " << r.err;

  EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal << "\n" << r.err;
  EXPECT_LT(r.exitCode, 128) << "the command ended by signal " << r.exitCode - 128 << "\n" << r.err;
  EXPECT_EQ(r.exitCode, f.exitCode) << "stderr:\n" << r.err << "stdout:\n" << r.out;
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    EXPECT_EQ(r.err.find(report), std::string::npos) << r.err;
  if (f.message.empty()) {
    EXPECT_EQ(r.err.find("tessarine-cli:"), std::string::npos) << "a run that succeeds "
                                                                  "reports no problem:\n"
                                                               << r.err;
  } else {
    EXPECT_NE(r.err.find(f.message), std::string::npos)
        << "expected \"" << f.message << "\" on stderr:\n"
        << r.err;
    // A library is claimed only where the row expects one to be written.
    const bool libraryWritten =
        std::any_of(f.created.begin(), f.created.end(), [](const NewFile& n) {
          return n.name.size() > 4 && n.name.compare(n.name.size() - 4, 4, ".bin") == 0;
        });
    if (!libraryWritten) {
      EXPECT_EQ(r.out.find("Library:"), std::string::npos) << "claims a library:\n" << r.out;
    }
  }

  // Nothing lost: everything that was there is there with its bytes; only the named files
  // are new.
  Tree after = Snapshot(work_);
  for (const NewFile& n : f.created) {
    const auto it = after.find(n.name);
    if (it == after.end()) {
      ADD_FAILURE() << n.name << " was not written";
      continue;
    }
    EXPECT_EQ(it->second.size(), n.size) << n.name;
    EXPECT_NE(it->second.find_first_not_of('\0'), std::string::npos)
        << n.name << " holds no ink: the character was neither drawn nor replaced by notdef";
    after.erase(it);
  }
  for (const auto& [name, content] : before) {
    const auto it = after.find(name);
    if (it == after.end()) {
      ADD_FAILURE() << name << " was there before and is gone";
      continue;
    }
    EXPECT_TRUE(it->second == content)
        << name << " changed (" << content.size() << " bytes, now " << it->second.size() << ")";
    after.erase(it);
  }
  for (const auto& entry : after) ADD_FAILURE() << "unexpected new file " << entry.first;
}

std::vector<Fault> Faults() {
  using C = Condition;
  const std::vector<Existing> library = {{"F.bin"}, {"F-Addr.txt", 300}};
  const std::string reversed = tess::kReversedCodesMessage;
  const std::string openFailed = "open Creat file error!";
  const std::string noSpace = "No space left on device";
  const std::string tooLarge = "File too large";
  const std::string listNotWritten =
      "tessarine-cli: the library was written, its width list was not: F.bin holds the new "
      "library, F-Addr.txt was not written\n";
  const std::vector<std::string> fullDisk = {"unicode", "--cell", "64x64", "--start", "0041",
                                             "--end",   "0070",   "--out", "F"};
  auto plus = [](std::vector<std::string> args, const std::string& more) {
    args.insert(args.end() - 2, more);
    return args;
  };
  return {
      // The font.
      Fault("font_file_not_a_font_gb2312",
            {"gb2312", "--font-file", "bad.ttf", "--start", "A3A1", "--end", "A3A1", "--out", "F"},
            3, "'bad.ttf'")
          .With({{"bad.ttf", 0, "not a font"}, {"F.bin"}, {"F-Addr.txt"}}),
      Fault("font_file_not_a_font_preview",
            {"preview", "--font-file", "bad.ttf", "--out", "p.png", "--record", "r.bin"}, 3,
            "'bad.ttf'")
          .With({{"bad.ttf", 0, "not a font"}, {"p.png"}, {"r.bin"}}),
      Fault("font_file_empty_ascii", {"ascii", "--font-file", "empty.ttf", "--out", "F"}, 3,
            "'empty.ttf'")
          .With({{"empty.ttf", 0}, {"F.bin"}, {"F-Addr.txt"}}),
      Fault("font_file_truncated_unicode",
            {"unicode", "--font-file", "cut.ttf", "--start", "0041", "--end", "0042", "--out", "F"},
            3, "'cut.ttf'")
          .With({{"cut.ttf", 0, "{dejavu:4096}"}, {"F.bin"}}),
      Fault(
          "font_file_missing_unicode",
          {"unicode", "--font-file", "nope.ttf", "--start", "0041", "--end", "0042", "--out", "F"},
          3, "'nope.ttf'")
          .With({{"F.bin"}}),
      Fault("font_file_is_a_folder_preview",
            {"preview", "--font-file", "fonts", "--record", "r.bin"}, 3, "'fonts'")
          .With({{"fonts", -1}, {"r.bin"}}),
      Fault("font_face_index_out_of_range",
            {"preview", "--font-file", "{dejavu}", "--face-index", "7", "--record", "r.bin"}, 3,
            "DejaVuSans.ttf")
          .With({{"r.bin"}}),
      // A font without the character: the fallback draws it (or the notdef box); a record
      // comes out either way.
      Fault("font_lacks_the_character_preview",
            {"preview", "--font-file", "{dejavu}", "--text", "\xE6\xB1\x89", "--record", "r.bin"},
            0, "")
          .Creates("r.bin", 32 * 32 * 2),
      Fault(
          "font_lacks_the_character_unicode",
          {"unicode", "--font-file", "{dejavu}", "--start", "6C49", "--end", "6C4A", "--out", "U"},
          0, "")
          .Creates("U.bin", 2 * 32 * 32 * 2),

      // Reversed codes: nothing is allocated or written.
      Fault("reversed_codes_gb2312", {"gb2312", "--start", "F7FF", "--end", "A1A0", "--out", "F"},
            2, reversed)
          .With(library),
      Fault("reversed_codes_unicode", {"unicode", "--start", "0042", "--end", "0041", "--out", "F"},
            2, reversed)
          .With(library),

      // Size fields that are not numbers.
      Fault("size_not_a_number_preview", {"preview", "--cell", "32xabc", "--record", "r.bin"}, 3,
            "'abc' is not a valid integer value")
          .With({{"r.bin"}}),
      Fault("size_not_a_number_gb2312", {"gb2312", "--cell", "3 2x32", "--out", "F"}, 3,
            "'3 2' is not a valid integer value")
          .With(library),
      Fault("size_empty_ascii", {"ascii", "--cell", "x32", "--out", "F"}, 3,
            "'' is not a valid integer value")
          .With(library),
      Fault("size_beyond_int_unicode", {"unicode", "--cell", "32x99999999999", "--out", "F"}, 3,
            "'99999999999' is not a valid integer value")
          .With(library),
      // An option the command line itself converts: its parser's usage error.
      Fault("size_option_not_a_number", {"preview", "--height", "abc", "--record", "r.bin"}, 104,
            "--height")
          .With({{"r.bin"}}),
      // A height whose negation does not fit in an int is refused before it is used.
      Fault("height_int_min", {"preview", "--height", "-2147483648", "--record", "r.bin"}, 3,
            "--height -2147483648 is out of range")
          .With({{"r.bin"}}),

      // Folders that do not exist, and a library name that is a folder.
      Fault("missing_folder_gb2312",
            {"gb2312", "--start", "A3A1", "--end", "A3A1", "--out", "none/F"}, 2, openFailed),
      Fault("missing_folder_unicode",
            {"unicode", "--start", "0041", "--end", "0041", "--out", "none/F"}, 2, openFailed),
      Fault("missing_folder_preview_picture", {"preview", "--out", "none/p.png"}, 2,
            "'none/p.png'"),
      Fault("missing_folder_preview_record", {"preview", "--record", "none/r.bin"}, 2,
            "'none/r.bin'"),
      Fault("library_name_is_a_folder_ascii", {"ascii", "--out", "F"}, 2, openFailed)
          .With({{"F.bin", -1}, {"F-Addr.txt", 300}}),
      // The library is written, its width list cannot be: status 4, not 2 ("nothing was
      // written"), so that a script retrying on 2 does not append the library again.
      Fault("width_list_name_is_a_folder_ascii", {"ascii", "--cell", "8x8", "--out", "F"}, 4,
            listNotWritten)
          .With({{"F-Addr.txt", -1}})
          .Creates("F.bin", 95 * 128 + 97),
      Fault("width_list_name_is_a_folder_gb2312",
            {"gb2312", "--cell", "8x8", "--start", "A3A1", "--end", "A3FE", "--out", "F"}, 4,
            listNotWritten)
          .With({{"F-Addr.txt", -1}})
          .Creates("F.bin", 94 * 128),

      // An empty library name is refused with the window's message, not taken as a cancel.
      Fault("empty_library_name_gb2312",
            {"gb2312", "--cell", "8x8", "--start", "A3A1", "--end", "A3A1", "--out", ""}, 2,
            "tessarine-cli: Error file's name\n")
          .With(library),
      Fault("empty_library_name_unicode",
            {"unicode", "--start", "0041", "--end", "0041", "--out", ""}, 2,
            "tessarine-cli: Error file's name\n")
          .With(library),

      // The preview tries each file on its own: a picture that cannot be written does not keep
      // its record from being written.
      Fault("preview_picture_fails_record_written",
            {"preview", "--out", "none/p.png", "--record", "r.bin"}, 2,
            "tessarine-cli: Cannot write 'none/p.png': No such file or directory.\n")
          .Creates("r.bin", 32 * 32 * 2),
      Fault("preview_empty_picture_name_record_written",
            {"preview", "--out", "", "--record", "r.bin"}, 2,
            "tessarine-cli: Error file's name (--out is empty)\n")
          .Creates("r.bin", 32 * 32 * 2),

      // A colour text that is not RRGGBB still draws, with a warning naming what it read as.
      Fault("colour_word_warns", {"preview", "--background", "white", "--record", "r.bin"}, 0,
            "tessarine-cli: warning: --background 'white' is not six hex digits (RRGGBB); it "
            "reads as 00000E\n")
          .Creates("r.bin", 32 * 32 * 2),

      // A folder where a file is read: one line naming it and the reason, never an exception.
      Fault("chars_file_is_a_folder", {"unicode", "--chars", "D", "--out", "U"}, 3,
            "tessarine-cli: --chars: cannot read 'D': it is a folder, not a file\n")
          .With({{"D", -1}}),
      Fault("inspect_file_is_a_folder", {"inspect", "D"}, 3,
            "tessarine-cli: cannot read 'D': it is a folder, not a file\n")
          .With({{"D", -1}}),
      Fault("inspect_report_is_a_folder", {"inspect", "--from", "D"}, 3,
            "tessarine-cli: cannot read 'D': it is a folder, not a file\n")
          .With({{"D", -1}}),
      Fault("inspect_index_is_a_folder",
            {"inspect", "F.bin", "--layout", "chars", "--index", "D"}, 3,
            "tessarine-cli: a chars library is read with its index file: cannot read 'D': it is a "
            "folder, not a file\n")
          .With({{"F.bin"}, {"D", -1}}),
      Fault("inspect_file_missing", {"inspect", "nope.bin"}, 3,
            "tessarine-cli: cannot read 'nope.bin': No such file or directory\n"),
      // A width list that is a folder is only not compared; the library's checks still run.
      Fault("inspect_width_list_is_a_folder", {"inspect", "F.bin", "--layout", "ascii"}, 1, "")
          .With({{"F.bin"}, {"F-Addr.txt", -1}}),

      // Code texts: U+ and 0x are read as meant; any other text that is not four hex digits
      // draws as the window reads it, with a warning naming the code it became.
      Fault("code_prefixes_read_as_meant",
            {"unicode", "--start", "U+0041", "--end", "0x0042", "--out", "U"}, 0,
            "")
          .Creates("U.bin", 2  * 2048),
      Fault("code_three_digits_warns",
            {"unicode", "--start", "4E2", "--end", "4E20", "--out", "U"}, 0,
            "tessarine-cli: warning: --start '4E2' is not four hex digits; it reads as 4E20\n")
          .Creates("U.bin", 2048),
      Fault("code_five_digits_warns",
            {"unicode", "--start", "0041", "--end", "00420", "--out", "U"}, 0,
            "tessarine-cli: warning: --end '00420' is not four hex digits; it reads as 0042\n")
          .Creates("U.bin", 2  * 2048),
      Fault("code_character_warns",
            {"unicode", "--start", "\xE4\xB8\xAD", "--end", "0041", "--out", "U"},
            0,
            "tessarine-cli: warning: --start '\xE4\xB8\xAD' is not four hex digits; it reads as "
            "0000\n")
          .Creates("U.bin", 0x42  * 2048),
      Fault("code_prefix_with_three_digits_warns",
            {"unicode", "--start", "U+041", "--end", "0410", "--out", "U"}, 0,
            "tessarine-cli: warning: --start 'U+041' is not four hex digits; it reads as 0410\n")
          .Creates("U.bin", 2048),
      // A negative cell size is refused, not drawn as an empty cell.
      Fault("negative_cell_gb2312", {"gb2312", "--cell", "-5x10", "--out", "F"}, 3,
            "tessarine-cli: --cell -5x10: a cell size cannot be negative\n")
          .With(library),

      // A save that fails: the window's words, then the path and the system's reason.
      Fault("missing_folder_names_path_and_reason",
            {"unicode", "--cell", "8x8", "--start", "0041", "--end", "0041", "--out", "none/F"}, 2,
            "tessarine-cli: open Creat file error!\ntessarine-cli: Cannot write 'none/F.bin': No "
            "such file or directory. Nothing was written.\n"),
      Fault("locked_library_names_path_and_reason",
            {"ascii", "--cell", "8x8", "--out", "F"}, 2,
            "tessarine-cli: open Creat file error!\ntessarine-cli: Cannot write 'F.bin': another "
            "program holds it locked. Nothing was written.\n")
          .With(library)
          .Under(C::kLockedTarget, "F.bin"),
      Fault("library_name_is_a_folder_names_it", {"ascii", "--out", "F"}, 2,
            "tessarine-cli: Cannot write 'F.bin': Is a directory. Nothing was written.\n")
          .With({{"F.bin", -1}}),

      // Another process holds the library file locked.
      Fault("locked_library_gb2312",
            {"gb2312", "--cell", "8x8", "--start", "A3A1", "--end", "A3A1", "--out", "F"}, 2,
            openFailed)
          .With(library)
          .Under(C::kLockedTarget, "F.bin"),
      Fault("locked_library_ascii", {"ascii", "--cell", "8x8", "--out", "F"}, 2, openFailed)
          .With(library)
          .Under(C::kLockedTarget, "F.bin"),
      Fault("locked_library_unicode_replacing",
            {"unicode", "--start", "0041", "--end", "0042", "--replace", "--out", "F"}, 2,
            openFailed)
          .With(library)
          .Under(C::kLockedTarget, "F.bin"),
      // The same with a POSIX record lock (fcntl/lockf), which flock alone does not see.
      Fault("record_locked_library_ascii", {"ascii", "--cell", "8x8", "--out", "F"}, 2, openFailed)
          .With(library)
          .Under(C::kRecordLockedTarget, "F.bin"),
      Fault("record_locked_library_unicode_replacing",
            {"unicode", "--start", "0041", "--end", "0042", "--replace", "--out", "F"}, 2,
            openFailed)
          .With(library)
          .Under(C::kRecordLockedTarget, "F.bin"),

      // The disk fills up during the write (48 records of 8 KiB on a 256 KiB disk).
      Fault("full_disk_appending", fullDisk, 2, noSpace)
          .With({{"F.bin", 1000}})
          .Under(C::kFullDisk),
      Fault("full_disk_new_file", fullDisk, 2, noSpace).Under(C::kFullDisk),
      Fault("full_disk_replacing", plus(fullDisk, "--replace"), 2, noSpace)
          .With({{"F.bin", 100000}})
          .Under(C::kFullDisk),
      Fault("full_disk_gb2312_with_width_list",
            {"gb2312", "--start", "A3A1", "--end", "A3FE", "--out", "F"}, 2, noSpace)
          .With({{"F.bin", 100000}, {"F-Addr.txt", 300}})
          .Under(C::kFullDisk),
      Fault("full_disk_preview_record", {"preview", "--cell", "64x64", "--record", "r.bin"}, 2,
            noSpace)
          .With({{"filler", 62 * 4096}, {"r.bin", 100}})
          .Under(C::kFullDisk),

      // A file size limit of 64 KiB (`ulimit -f 64`): the write fails with EFBIG instead of
      // SIGXFSZ ending the program half-way, and is undone as after a full disk.
      Fault("file_size_limit_appending", fullDisk, 2, tooLarge)
          .With({{"F.bin", 1000}})
          .Under(C::kFileSizeLimit),
      Fault("file_size_limit_new_file", fullDisk, 2, tooLarge).Under(C::kFileSizeLimit),
      Fault("file_size_limit_replacing", plus(fullDisk, "--replace"), 2, tooLarge)
          .With({{"F.bin", 1000}})
          .Under(C::kFileSizeLimit),
      Fault("file_size_limit_preview_record", {"preview", "--cell", "256x256", "--record", "r.bin"},
            2, tooLarge)
          .With({{"r.bin", 100}})
          .Under(C::kFileSizeLimit),

      // Cells too large to allocate: beyond the largest cell, and within it but more than the
      // memory there is.
      Fault("cell_too_large_preview", {"preview", "--cell", "16385x16384", "--record", "r.bin"}, 3,
            "16385 x 16384")
          .With({{"r.bin"}}),
      Fault("cell_too_large_gb2312", {"gb2312", "--cell", "16385x16384", "--out", "F"}, 3,
            "16385 x 16384")
          .With(library),
      Fault("cell_too_large_ascii", {"ascii", "--cell", "100000x100000", "--out", "F"}, 3,
            "100000 x 100000")
          .With(library),
      Fault("cell_too_large_unicode", {"unicode", "--cell", "16384x16385", "--out", "F"}, 3,
            "16384 x 16385")
          .With(library),
      Fault("cell_out_of_memory_preview", {"preview", "--cell", "16384x16384", "--record", "r.bin"},
            3, "out of memory")
          .With({{"r.bin"}})
          .Under(C::kNoMemory),
      Fault("cell_out_of_memory_gb2312", {"gb2312", "--cell", "16384x16384", "--out", "F"}, 3,
            "out of memory")
          .With(library)
          .Under(C::kNoMemory),
      Fault("cell_out_of_memory_ascii", {"ascii", "--cell", "16384x16384", "--out", "F"}, 3,
            "out of memory")
          .With(library)
          .Under(C::kNoMemory),
      Fault("cell_out_of_memory_unicode", {"unicode", "--cell", "16384x16384", "--out", "F"}, 3,
            "out of memory")
          .With(library)
          .Under(C::kNoMemory),
      // The cell fits; the library of the whole range does not.
      Fault("library_too_large_gb2312", {"gb2312", "--cell", "8192x8192", "--out", "F"}, 2,
            "Cannot allocate the library")
          .With(library),
      Fault("library_too_large_unicode",
            {"unicode", "--cell", "8192x8192", "--start", "0000", "--end", "FFFF", "--out", "F"}, 2,
            "Cannot allocate the library")
          .With(library),

      // Export: a request that yields no glyph replaces nothing and gives the true reason.
      Fault("export_only_surrogates",
            {"export", "--to", "bdf", "--range", "D800-DFFF", "--out", "E"}, 3,
            "characters are left out, a surrogate code point is not a character: U+D800")
          .With({{"E.bdf"}}),
      Fault("export_nothing_drawable_says_so",
            {"export", "--to", "lvgl", "--range", "378", "--out", "E"}, 3,
            "none of the characters asked for can be drawn; nothing was written")
          .With({{"E.c"}}),
      // Under `ulimit -f`, export fails with EFBIG and leaves no temporary file.
      Fault("export_file_size_limit",
            {"export", "--to", "bdf", "--range", "4E00-4FFF", "--out", "E"}, 2, tooLarge)
          .With({{"E.bdf", 1000}})
          .Under(C::kFileSizeLimit),
      // A face index with a family picks a face of the family's file; one it lacks is refused.
      Fault("added_family_index_the_file_lacks",
            {"export", "--to", "bdf", "--range", "41-43", "--add-font",
             "DejaVu Sans:41-5A:index=99", "--out", "E"},
            3, "which holds 1 face: no face 99")
          .With({{"E.bdf"}}),

      // Ctrl-C during a generation: it stops and writes nothing.
      Fault("interrupted_gb2312", {"gb2312", "--out", "F"}, 2, "stopped; nothing was written")
          .With(library)
          .Under(C::kInterrupted),
      Fault("interrupted_unicode", {"unicode", "--start", "0000", "--end", "FFFF", "--out", "F"}, 2,
            "stopped; nothing was written")
          .With(library)
          .Under(C::kInterrupted),
  };
}

INSTANTIATE_TEST_SUITE_P(Table, FaultTest, ::testing::ValuesIn(Faults()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
