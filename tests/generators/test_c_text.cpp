#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "engine/CText.h"
#include "generators/CHeader.h"
#include "tests/support/CompileC.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

// Texts that would end a comment or a string literal, splice a line or form a trigraph if they
// were written as they stand, each carrying code that must not become live.
struct Injection {
  const char* name;
  std::string text;
};

const Injection kInjections[] = {
    {"comment_end", "q*/ int injected = 1; /*"},
    {"backslash", "q\\"},
    {"quote", "q\" ; int injected = 1; static const char *r = \""},
    {"newline", "q\n#define injected 1\n"},
    {"trigraph_backslash",
     "q*?"
     "?/\n/ int injected = 1; /*"},
    {"trigraph_in_literal",
     "q?"
     "?/\" ; int injected = 1; static const char *r = \""},
    {"control_and_nul", std::string("q\x01\x7F\0x", 5)},
    {"not_utf8", "q\xE6\xB1 \xC0\xAF"},
    {"line_splice_at_end", "q*\\"},
    {"opens_a_comment", "q/* nested"},
};

void PrintTo(const Injection& injection, std::ostream* os) {
  *os << injection.name;
}

// The bytes of `text` as a C array initialiser: "{0x71, 0x2A, 0}".
std::string ByteList(const std::string& text) {
  std::string list = "{";
  for (unsigned char c : text) list += std::to_string(c) + ", ";
  return list + "0}";
}

class CTextTest : public ::testing::TestWithParam<Injection> {
 protected:
  void SetUp() override {
    dir = (fs::temp_directory_path() / ("tess-ctext-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

// Each text written into a comment, into a string literal and as the library path in a
// generated header: the program compiles warning-free with trigraph warnings on, `injected`
// stays undeclared (the program declares it itself), and the literal holds the text's bytes.
TEST_P(CTextTest, CannotChangeTheGeneratedCode) {
  const Injection& c = GetParam();
  const std::string comment = CCommentText(c.text);
  EXPECT_EQ(comment.find("*/"), std::string::npos) << comment;
  EXPECT_EQ(comment.find("/*"), std::string::npos) << comment;
  EXPECT_EQ(comment.find("??"), std::string::npos) << comment;
  EXPECT_EQ(comment.find('\n'), std::string::npos) << comment;
  EXPECT_NE(comment.back(), '\\') << comment;
  const std::string literal = CStringLiteral(c.text);
  EXPECT_EQ(literal.find("??"), std::string::npos) << literal;
  EXPECT_EQ(literal.find('\n'), std::string::npos) << literal;

  std::string error;
  const Layout layout = UnicodeLayout(0x41, 0x42);
  CHeaderInput in;
  in.prefix = "T";
  in.libraryFile = "dir/" + c.text + ".bin";
  in.layout = &layout;
  in.format = *MakeRecordFormat("mono", std::nullopt, Scan::kRows, 8, error);
  in.imageWidth = 8;
  in.imageHeight = 8;
  in.recordBytes = 8;
  in.libraryBytes = 16;
  std::ofstream(dir + "/T.h") << MakeCHeader(in);

  std::ofstream(dir + "/t.c") << "#include <string.h>\n#include \"T.h\"\n"
                              << "/* " << comment << " */\n"
                              << "static const char text[] = " << literal << ";\n"
                              << "static const unsigned char bytes[] = " << ByteList(c.text)
                              << ";\n"
                              << "static int injected = 0;\n"
                              << "int main(void) {\n"
                              << "  if (sizeof text != sizeof bytes) return 2;\n"
                              << "  if (memcmp(text, bytes, sizeof bytes) != 0) return 3;\n"
                              << "  return injected + (T_offset(0x42u) == 8 ? 0 : 4);\n"
                              << "}\n";
  ASSERT_EQ(tess::testing::CompileBothWays(dir, "t.c", "t", "-Wtrigraphs"), "") << c.name;
  EXPECT_EQ(std::system(("'" + dir + "/t.c99'").c_str()), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Texts, CTextTest, ::testing::ValuesIn(kInjections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CTextPlainTest, PlainTextsStandAsTheyAre) {
  EXPECT_EQ(CCommentText("out/Font 16.bin"), "out/Font 16.bin");
  EXPECT_EQ(CCommentText("/home/\xE5\xAD\x97/a*b.bin"), "/home/\xE5\xAD\x97/a*b.bin");
  EXPECT_EQ(CCommentText("a*/b"), "a*\\x2Fb");
  EXPECT_EQ(CCommentText("a?"
                         "?/"),
            "a?\\x3F/");
  EXPECT_EQ(CCommentText("a\\"), "a\\x5C");
  EXPECT_EQ(CCommentText("a\nb"), "a\\x0Ab");
  EXPECT_EQ(CStringLiteral("GB2312"), "\"GB2312\"");
  EXPECT_EQ(CStringLiteral("a\"b\\c?"
                           "?/\n\xE5\xAD\x97"),
            "\"a\\\"b\\\\c?\\?/\\012\\345\\255\\227\"");
}

}  // namespace
}  // namespace tess
