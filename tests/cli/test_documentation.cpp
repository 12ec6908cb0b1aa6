// The manual page and bash completion written from CLI11 definitions: kinds of options the
// program does not have yet (option groups, hidden options, choices from a map, nested
// commands) and text that roff would misread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "cli/Documentation.h"

namespace {

using tess::cli::BashCompletion;
using tess::cli::ManPage;

// A program with one of each kind of definition the writers have to read.
class DocumentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.footer(
        "Exit status:\n  0    all written\n  5    a made-up status whose text\n"
        "       goes on in a second line");
    CLI::App* make = app_.add_subcommand("make", "Make a thing");
    make->add_option("--text", text_, ".dot first, a back\\slash and \xE6\xB1\x89")
        ->capture_default_str();
    make->add_option("--secret", text_, "Hidden")->group("");
    CLI::Option_group* output = make->add_option_group("Output");
    output->add_option("--format", text_, "File format")->check(CLI::IsMember({"bin", "c"}));
    make->add_option("--order", number_, "Bit order")
        ->transform(CLI::CheckedTransformer(std::map<std::string, int>{{"lsb", 1}, {"msb", 0}}));
    make->add_option("--out", text_, "Output file")->required();
    CLI::App* inspect = app_.add_subcommand("inspect", "Look inside");
    CLI::App* glyph = inspect->add_subcommand("glyph", "One glyph");
    glyph->add_option("--code", number_, "Code");
    glyph->add_flag("--raw", flag_, "Raw words");
    glyph->add_option("file", text_, "The file to read");
  }

  // The completions bash offers for the last of `words`, space-separated.
  std::string Complete(const std::string& words) {
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() / ("doc-test-" + std::to_string(getpid()));
    std::ofstream(script) << BashCompletion(app_);
    const std::string command = "bash -c 'source " + script.string() + "; COMP_WORDS=(" + words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _prog; "
                                "echo \"${COMPREPLY[*]}\"'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      pclose(pipe);
    }
    std::filesystem::remove(script);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  CLI::App app_{"A test program.", "prog"};
  std::string text_ = "\xE6\xB1\x89";
  int number_ = 0;
  bool flag_ = false;
};

TEST_F(DocumentationTest, ManPageReadsEveryKindOfOption) {
  const std::string page = ManPage(app_, "9.9");
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"title", ".TH PROG 1 \"\" \"Tessarine 9.9\""},
      {"an option group's option with its choices", "\\fB\\-\\-format\\fR \\fBbin\\fR|\\fBc\\fR"},
      {"a map's keys as choices", "\\fB\\-\\-order\\fR \\fBlsb\\fR|\\fBmsb\\fR"},
      {"a required option in the synopsis", ".B make\n[\\fIoptions\\fR] \\fB\\-\\-out\\fR"},
      {"a nested command", ".SS inspect glyph\nOne glyph."},
      {"a leading dot kept from being a request", "\n\\&.dot first"},
      {"a backslash", "back\\eslash"},
      {"a character beyond ASCII", "Default: \\[u6C49]."},
      {"its stand-in for devices without it", ".if !c\\[u6C49] .char \\[u6C49] <U+6C49>\n"},
      {"an exit status", ".TP\n.B 5\na made\\-up status whose text\ngoes on in a second line\n"},
  };
  for (const Case& c : cases) EXPECT_NE(page.find(c.text), std::string::npos) << c.what;
  EXPECT_EQ(page.find("secret"), std::string::npos) << "a hidden option is shown";
  // No line starts with the control character roff also reads requests from.
  for (std::size_t at = 0; (at = page.find("\n'", at)) != std::string::npos; ++at)
    ADD_FAILURE() << page.substr(at, 40);
}

TEST_F(DocumentationTest, CompletionFollowsCommandsAndChoices) {
  struct Case {
    const char* words;
    const char* offered;
  } cases[] = {
      {"prog \"\"", "make inspect -h --help"},
      {"prog inspect \"\"", "glyph -h --help"},
      {"prog inspect glyph --r", "--raw"},
      {"prog make --format \"\"", "bin c"},
      {"prog make --format = b", "bin"},
      {"prog make --order \"\"", "lsb msb"},
      {"prog make --s", ""},                 // the hidden --secret
      {"prog inspect glyph --code \"\"", ""},  // a number
      {"prog inspect glyph --", "--help --code --raw"},  // a positional is no word to offer
  };
  for (const Case& c : cases) EXPECT_EQ(Complete(c.words), c.offered) << c.words;
}

// A command's positional file completes as a file name, after options as well.
TEST_F(DocumentationTest, CompletionOffersFilesForAPositionalArgument) {
  char pattern[] = "/tmp/doc-test-files-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  std::ofstream(folder + "/lib.bin") << "x";
  struct Case {
    std::string words;
    std::string offered;
  } cases[] = {
      {"prog inspect glyph " + folder + "/li", folder + "/lib.bin"},
      {"prog inspect glyph --raw " + folder + "/l", folder + "/lib.bin"},
      {"prog make " + folder + "/li", ""},  // make takes no file
  };
  for (const Case& c : cases) EXPECT_EQ(Complete(c.words), c.offered) << c.words;
  std::filesystem::remove_all(folder);
}

}  // namespace
