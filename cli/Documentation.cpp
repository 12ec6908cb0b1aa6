#include "cli/Documentation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/Hex.h"
#include "engine/TextCodec.h"

namespace tess::cli {

namespace {

// One option as the documents show it.
struct OptionDoc {
  std::vector<std::string> names;    // "-h", "--help", in CLI11's order: short names first
  std::string value;                 // the value's type ("TEXT", "INT"), empty for a flag
  bool repeats = false;              // takes more than one value
  std::vector<std::string> choices;  // the fixed values a set check allows
  std::string checks;                // other checks on the value, as CLI11 describes them
  std::string description;
  std::string defaultValue;
  bool required = false;
  bool positional = false;  // an argument without a name, such as inspect's file

  bool operator==(const OptionDoc&) const = default;
};

// A command and its options; the root is the program itself.
struct CommandDoc {
  std::string name;  // empty for the root
  std::string description;
  std::vector<OptionDoc> options;
  std::vector<CommandDoc> commands;
};

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (std::size_t at; (at = text.find(separator, begin)) != std::string_view::npos;) {
    parts.emplace_back(text.substr(begin, at - begin));
    begin = at + 1;
  }
  parts.emplace_back(text.substr(begin));
  return parts;
}

// CLI11 names a value's type and appends the description of each check, separated by ':':
// "TEXT:{0,r90,l90}" for a value checked against a set. A set becomes the choices, and so do
// the keys of a map that translates them; any other check is kept as text.
void ReadTypeName(const std::string& typeName, OptionDoc& doc) {
  const std::size_t colon = typeName.find(':');
  doc.value = typeName.substr(0, colon);
  if (colon == std::string::npos) return;
  std::string rest = typeName.substr(colon + 1);
  while (!rest.empty()) {
    std::string check;
    if (rest.front() == '{') {
      const std::size_t close = rest.find('}');
      check = rest.substr(0, close == std::string::npos ? rest.size() : close + 1);
    } else {
      check = rest.substr(0, rest.find(':'));
    }
    rest.erase(0, check.size());
    if (!rest.empty() && rest.front() == ':') rest.erase(0, 1);
    // A set ("{a,b}"), or a map that translates its keys ("value in {a->1,b->2} OR {1,2}").
    const std::size_t open = check.find('{');
    const std::size_t close = open == std::string::npos ? open : check.find('}', open);
    const bool set = open == 0 && close == check.size() - 1;
    const bool map = close != std::string::npos && check.find("->", open) < close;
    if (set || map) {
      for (std::string choice : Split(check.substr(open + 1, close - open - 1), ',')) {
        const std::size_t arrow = choice.find("->");
        if (arrow != std::string::npos) choice.erase(arrow);
        if (!choice.empty()) doc.choices.push_back(choice);
      }
    } else if (!check.empty()) {
      doc.checks += (doc.checks.empty() ? "" : "; ") + check;
    }
  }
}

OptionDoc DescribeOption(const CLI::Option& option) {
  OptionDoc doc;
  for (const std::string& name : option.get_snames()) doc.names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) doc.names.push_back("--" + name);
  if (doc.names.empty()) {  // a positional argument
    doc.names.push_back(option.get_name());
    doc.positional = true;
  }
  if (option.get_type_size() != 0) {
    ReadTypeName(option.get_type_name(), doc);
    doc.repeats = option.get_expected_max() > 1;
    doc.defaultValue = option.get_default_str();
  }
  doc.description = option.get_description();
  doc.required = option.get_required();
  return doc;
}

// The options of `app` that the help shows (options in a group named "" are hidden), those
// of its option groups included.
void CollectOptions(const CLI::App& app, std::vector<OptionDoc>& options) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_group().empty()) continue;
    options.push_back(DescribeOption(*option));
  }
  for (const CLI::App* group :
       app.get_subcommands([](const CLI::App* sub) { return sub->get_name().empty(); })) {
    if (!group->get_group().empty()) CollectOptions(*group, options);
  }
}

CommandDoc DescribeCommand(const CLI::App& app) {
  CommandDoc doc;
  doc.name = app.get_name();
  doc.description = app.get_description();
  CollectOptions(app, doc.options);
  for (const CLI::App* sub : app.get_subcommands(
           [](const CLI::App* s) { return !s->get_name().empty() && !s->get_group().empty(); }))
    doc.commands.push_back(DescribeCommand(*sub));
  return doc;
}

// An option that several commands have alike, and those commands.
struct SharedOption {
  OptionDoc option;
  std::vector<std::string> commands;
};

// The options that two or more commands of `root` have alike (the same names, value, help and
// default), in the order first met: shown once, with the commands that take them, instead of
// under each command.
std::vector<SharedOption> SharedOptions(const CommandDoc& root) {
  std::vector<SharedOption> shared;
  for (const CommandDoc& command : root.commands) {
    for (const OptionDoc& option : command.options) {
      auto known = std::find_if(shared.begin(), shared.end(),
                                [&](const SharedOption& s) { return s.option == option; });
      if (known == shared.end()) {
        shared.push_back({option, {command.name}});
      } else {
        known->commands.push_back(command.name);
      }
    }
  }
  shared.erase(std::remove_if(shared.begin(), shared.end(),
                              [](const SharedOption& s) { return s.commands.size() < 2; }),
               shared.end());
  return shared;
}

bool Contains(const std::vector<SharedOption>& options, const OptionDoc& option) {
  for (const SharedOption& other : options)
    if (other.option == option) return true;
  return false;
}

// ---- man format ----

// Text as roff reads it literally: backslashes and minus signs escaped (so that option names
// copied from the page work), characters beyond ASCII as \[uXXXX], and a leading '.' or '\''
// kept from reading as a request.
std::string Roff(std::string_view text) {
  std::string out;
  if (!text.empty() && (text.front() == '.' || text.front() == '\'')) out += "\\&";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A character beyond ASCII; the help is our own UTF-8, but a byte that starts no
      // character still gives a page: it shows as U+FFFD.
      const Utf8Char decoded = DecodeUtf8(text, i);
      out += "\\[u" + Hex(decoded.Valid() ? decoded.code : 0xFFFD, 4) + "]";
      if (decoded.Valid()) i += decoded.length - 1;
    }
  }
  return out;
}

// A description as a sentence: the help leaves some without a full stop.
std::string Sentence(const std::string& text) {
  if (text.empty()) return text;
  return Roff(text) + (text.back() == '.' ? "" : ".");
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// "\fB\-\-rotate\fR \fB0\fR|\fBr90\fR|\fBl90\fR" or "\fB\-\-cell\fR \fITEXT\fR".
std::string RoffOptionTag(const OptionDoc& option) {
  std::string tag;
  for (const std::string& name : option.names)
    tag += (tag.empty() ? "" : ", ") + std::string("\\fB") + Roff(name) + "\\fR";
  if (!option.value.empty()) {
    std::string value;
    if (!option.choices.empty()) {
      for (const std::string& choice : option.choices)
        value += (value.empty() ? "" : "|") + std::string("\\fB") + Roff(choice) + "\\fR";
    } else {
      value = "\\fI" + Roff(option.value) + "\\fR";
    }
    tag += " " + value + (option.repeats ? " ..." : "");
  }
  return tag;
}

void WriteOption(std::ostream& out, const OptionDoc& option) {
  out << ".TP\n" << RoffOptionTag(option) << '\n' << Sentence(option.description) << '\n';
  if (!option.checks.empty()) out << "Value: " << Roff(option.checks) << ".\n";
  if (!option.defaultValue.empty()) out << "Default: " << Roff(option.defaultValue) << ".\n";
  if (option.required) out << "Required.\n";
}

// "tessarine-cli gb2312 [options] --out TEXT", with the required options named.
void WriteSynopsis(std::ostream& out, const std::string& program, const CommandDoc& command,
                   const std::string& path) {
  out << ".B " << Roff(program) << '\n';
  if (!path.empty()) out << ".B " << Roff(path) << '\n';
  out << "[\\fIoptions\\fR]";
  for (const OptionDoc& option : command.options) {
    if (!option.required) continue;
    out << ' ' << RoffOptionTag(option);
  }
  out << "\n.br\n";
}

void WriteCommandSynopses(std::ostream& out, const std::string& program, const CommandDoc& command,
                          const std::string& path) {
  for (const CommandDoc& sub : command.commands) {
    const std::string subPath = path.empty() ? sub.name : path + " " + sub.name;
    if (sub.commands.empty()) WriteSynopsis(out, program, sub, subPath);
    WriteCommandSynopses(out, program, sub, subPath);
  }
}

void WriteCommands(std::ostream& out, const CommandDoc& command, const std::string& path,
                   const std::vector<SharedOption>& shared) {
  for (const CommandDoc& sub : command.commands) {
    const std::string subPath = path.empty() ? sub.name : path + " " + sub.name;
    out << ".SS " << Roff(subPath) << '\n' << Sentence(sub.description) << '\n';
    std::string sharedNames;
    for (const OptionDoc& option : sub.options) {
      if (!Contains(shared, option)) continue;
      // The long name ("--bold" of "--bold, --no-bold"; "--help" of "-h, --help").
      const auto name = std::find_if(option.names.begin(), option.names.end(),
                                     [](const std::string& n) { return n.rfind("--", 0) == 0; });
      sharedNames += (sharedNames.empty() ? "" : ", ") + std::string("\\fB") +
                     Roff(name == option.names.end() ? option.names.front() : *name) + "\\fR";
    }
    if (!sharedNames.empty())
      out << ".PP\nShared options it takes (under \\fBSHARED OPTIONS\\fR): " << sharedNames
          << ".\n";
    bool first = true;
    for (const OptionDoc& option : sub.options) {
      if (Contains(shared, option)) continue;
      if (first)
        out << ".PP\nOptions of \\fB" << Roff(subPath) << "\\fR besides the shared ones:\n";
      first = false;
      WriteOption(out, option);
    }
    WriteCommands(out, sub, subPath, shared);
  }
}

// Lines of text as roff paragraphs: a blank line starts a new one.
void WriteParagraphs(std::ostream& out, const std::vector<std::string>& lines) {
  bool pending = false;
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') == std::string::npos) {
      pending = true;
      continue;
    }
    if (pending) out << ".PP\n";
    pending = false;
    out << Roff(line.substr(line.find_first_not_of(' '))) << '\n';
  }
}

// The help's footer: notes, then "Exit status:" with one entry per status, each a code at
// the start of an indented line, its text after two or more spaces, and further lines
// indented deeper.
void WriteFooter(std::ostream& out, const std::string& footer) {
  std::vector<std::string> lines = Split(footer, '\n');
  std::size_t exitAt = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (Upper(lines[i]).rfind("EXIT STATUS", 0) == 0) exitAt = i;
  // The help's note on --config and --save-config is left out: the page lists them under
  // OPTIONS.
  std::vector<std::string> notes;
  for (std::size_t i = 0; i < exitAt; ++i) {
    if (lines[i].rfind("Settings files", 0) == 0) {
      while (i < exitAt && !lines[i].empty()) ++i;
      continue;
    }
    notes.push_back(lines[i]);
  }
  bool anyNote = false;
  for (const std::string& line : notes) anyNote = anyNote || !line.empty();
  if (anyNote) {
    out << ".SH NOTES\n";
    WriteParagraphs(out, notes);
  }
  if (exitAt == lines.size()) return;
  out << ".SH \"EXIT STATUS\"\n";
  std::size_t entryIndent = std::string::npos;
  for (std::size_t i = exitAt + 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    const std::size_t gap = line.find("  ", indent);
    if (entryIndent == std::string::npos) entryIndent = indent;
    if (indent <= entryIndent && gap != std::string::npos) {
      const std::size_t text = line.find_first_not_of(' ', gap);
      out << ".TP\n.B " << Roff(line.substr(indent, gap - indent)) << '\n'
          << (text == std::string::npos ? "" : Roff(line.substr(text))) << '\n';
    } else {
      out << Roff(line.substr(indent)) << '\n';
    }
  }
}

// For each character beyond ASCII the page holds (as \[uXXXX]), a stand-in "<U+XXXX>" for
// output devices without its glyph (PostScript, ASCII), so that every device formats the page
// without a warning; a UTF-8 terminal shows the character itself.
std::string GlyphFallbacks(const std::string& page) {
  std::vector<std::string> seen;
  std::string out;
  for (std::size_t at = 0; (at = page.find("\\[u", at)) != std::string::npos; ++at) {
    const std::size_t close = page.find(']', at);
    if (close == std::string::npos) break;
    const std::string hex = page.substr(at + 3, close - at - 3);
    bool known = false;
    for (const std::string& other : seen) known = known || other == hex;
    if (known) continue;
    seen.push_back(hex);
    out += ".if !c\\[u" + hex + "] .char \\[u" + hex + "] <U+" + hex + ">\n";
  }
  return out;
}

// ---- bash ----

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Words(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

bool IsNumber(const std::string& type) {
  return type == "INT" || type == "UINT" || type == "FLOAT" || type == "NUMBER";
}

// What completes the value of an option, with the "path:option" patterns it applies to; one
// entry per distinct action, in the order first met.
struct ValueCompletion {
  std::string action;
  std::vector<std::string> patterns;
};

void AddValueCompletion(std::vector<ValueCompletion>& values, const std::string& action,
                        const std::string& pattern) {
  for (ValueCompletion& value : values) {
    if (value.action == action) {
      value.patterns.push_back(pattern);
      return;
    }
  }
  values.push_back({action, {pattern}});
}

// The case entries that find the command path, what follows each option that takes a value,
// and, per path, the words that can come next.
void CollectCompletion(std::ostream& paths, std::vector<ValueCompletion>& values,
                       std::ostream& words, const CommandDoc& command, const std::string& path) {
  std::vector<std::string> list;
  for (const CommandDoc& sub : command.commands) {
    paths << "      " << ShellQuote(path + ":" + sub.name)
          << ") path=" << ShellQuote(path.empty() ? sub.name : path + " " + sub.name) << " ;;\n";
    list.push_back(sub.name);
  }
  bool files = false;  // the command takes a positional argument: a file name
  for (const OptionDoc& option : command.options) {
    if (option.positional) {
      files = true;
      continue;
    }
    for (const std::string& name : option.names) list.push_back(name);
    if (option.value.empty()) continue;
    std::string action;
    if (!option.choices.empty()) {
      action = "mapfile -t COMPREPLY < <(compgen -W " + ShellQuote(Words(option.choices)) +
               " -- \"$cur\")";
    } else if (option.value == "FAMILY") {
      // An installed family, as the program's own "fonts --names" lists them (one a line,
      // spaces escaped); a font file once the word holds a '/' or starts with '.' or '~'.
      action =
          "if [[ $cur == */* || $cur == .* || $cur == ~* ]]; then\n"
          "        compopt -o filenames 2>/dev/null\n"
          "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
          "      else\n"
          "        local IFS=$'\\n' family want=${cur//\\\\ / }\n"
          "        COMPREPLY=()\n"
          "        for family in $(compgen -W \"$(\"${COMP_WORDS[0]}\" fonts --names "
          "2>/dev/null)\" -- \"$want\"); do\n"
          "          COMPREPLY+=(\"$(printf '%q' \"$family\")\")\n"
          "        done\n"
          "      fi";
    } else if (IsNumber(option.value)) {
      action = "COMPREPLY=()";
    } else {
      // Free text, often a file name: offer file names.
      action =
          "compopt -o filenames 2>/dev/null\n      mapfile -t COMPREPLY < <(compgen -f -- "
          "\"$cur\")";
    }
    for (const std::string& name : option.names)
      AddValueCompletion(values, action, ShellQuote(path + ":" + name));
  }
  words << "    " << ShellQuote(path) << ") words=" << ShellQuote(Words(list))
        << (files ? "; files=1" : "") << " ;;\n";
  for (const CommandDoc& sub : command.commands)
    CollectCompletion(paths, values, words, sub, path.empty() ? sub.name : path + " " + sub.name);
}

// A few whole command lines, each with what it does.
void WriteExamples(std::ostream& out, const std::string& program) {
  struct Example {
    const char* what;
    const char* arguments;
  };
  const Example examples[] = {
      {"List the installed families that cover simplified Chinese, with their files and sizes:",
       "fonts --lang zh-cn"},
      {"Show how a character is drawn in a 16 by 16 cell, in shades on the terminal:",
       "preview --font 'Noto Sans CJK SC' --height 16 --cell 16x16 --text '\xE6\xB1\x89'"},
      {"Write a GB2312 library of 16 by 16 cells in one bit per pixel, and a C header for it:",
       "gb2312 --font 'Noto Sans CJK SC' --height 16 --cell 16x16 --format mono "
       "--out hzk16 --c-header hzk16.h"},
      {"Write a library of the characters piped in, from a font file:",
       "unicode --font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --cell 24x24 "
       "--chars - --out labels < labels.txt"},
      {"Export printable ASCII and a degree sign as an LVGL font at 4 bits per pixel:",
       "export --to lvgl --font 'DejaVu Sans' --height 20 --range 20-7E --symbols '\xC2\xB0' "
       "--out dejavu_20"},
      {"Save a run's options, then make the same library again from them:",
       "ascii --height 12 --cell 8x16 --out ascii12 --save-config ascii12.toml"},
      {"", "ascii --config ascii12.toml --replace"},
      {"Check a library and draw its first 94 records on a contact sheet:",
       "inspect hzk16.bin --cell 16x16 --format mono --count 94 --sheet hzk16.png"},
  };
  out << ".SH EXAMPLES\n";
  for (const Example& example : examples) {
    if (*example.what != '\0') out << ".PP\n" << Roff(example.what) << '\n';
    out << ".PP\n.RS\n.nf\n" << Roff(program) << ' ' << Roff(example.arguments) << "\n.fi\n.RE\n";
  }
}

}  // namespace

std::string ManPage(const CLI::App& app, const std::string& version) {
  const CommandDoc root = DescribeCommand(app);
  const std::vector<SharedOption> shared = SharedOptions(root);
  const std::string program = app.get_name();
  std::ostringstream out;
  out << ".\\\" The manual page of " << program << ", written by " << program << ' '
      << kPrintManArgument << " from its option definitions.\n"
      << ".TH " << Roff(Upper(program)) << " 1 \"\" \"Tessarine " << Roff(version)
      << "\" \"User Commands\"\n";
  const std::size_t fallbacksAt = out.str().size();
  out << ".SH NAME\n"
      << Roff(program) << " \\- make bitmap font libraries from an installed font\n"
      << ".SH SYNOPSIS\n";
  WriteCommandSynopses(out, program, root, "");
  for (const OptionDoc& option : root.options)
    out << ".B " << Roff(program) << '\n' << RoffOptionTag(option) << "\n.br\n";
  out << ".SH DESCRIPTION\n"
      << Roff(root.description) << '\n'
      << ".PP\n"
      << "Each command below does one task and takes the options listed with it; an option "
         "that several commands take alike is listed once, under \\fBSHARED OPTIONS\\fR, with "
         "the commands that take it.\n"
      << ".SH OPTIONS\n"
      << "Without a command:\n";
  for (const OptionDoc& option : root.options) WriteOption(out, option);
  if (!shared.empty()) {
    out << ".SH \"SHARED OPTIONS\"\n"
        << "Options that several commands take alike; each names the commands that take it.\n";
    for (const SharedOption& option : shared) {
      WriteOption(out, option.option);
      std::string commands;
      for (const std::string& command : option.commands)
        commands += (commands.empty() ? "" : ", ") + std::string("\\fB") + Roff(command) + "\\fR";
      out << "Commands: " << commands << ".\n";
    }
  }
  out << ".SH COMMANDS\n";
  WriteCommands(out, root, "", shared);
  WriteFooter(out, app.get_footer());
  WriteExamples(out, program);
  out << ".SH FILES\n"
      << ".TP\n\\fINAME\\fR.bin\n"
      << "The library a library command writes for \\fB\\-\\-out\\fR \\fINAME\\fR (.bin is added "
         "unless the name holds it). An existing file gets the library appended unless "
         "\\fB\\-\\-replace\\fR is given.\n"
      << ".TP\n\\fINAME\\fR\\-Addr.txt\n"
      << "The width list, written beside the library once the library is written: the "
         "measured width of each ASCII character as a C initializer list.\n"
      << ".PP\n"
      << "Every other file is written only where an option above names it, as that option "
         "says. Files are written under a lock, and a replaced file keeps its links, mode and "
         "owner; a file that cannot be written is left as it was.\n"
      << ".SH \"SEE ALSO\"\n"
      << ".BR tessarine (1)\n"
      << ".PP\n"
      << "The byte layout of the libraries is described in library\\-format.md, installed "
         "with the program's documentation (/usr/share/doc/tessarine on Debian).\n";
  std::string page = out.str();
  page.insert(fallbacksAt, GlyphFallbacks(page));
  return page;
}

std::string BashCompletion(const CLI::App& app) {
  const CommandDoc root = DescribeCommand(app);
  const std::string program = app.get_name();
  std::string function = "_";
  for (char c : program) function += (c == '-' || c == '.') ? '_' : c;
  std::ostringstream paths, words;
  std::vector<ValueCompletion> values;
  CollectCompletion(paths, values, words, root, "");

  std::ostringstream out;
  out << "# bash completion for " << program << "                -*- shell-script -*-\n"
      << "# Written by " << program << ' ' << kPrintCompletionArgument
      << " from its option definitions.\n\n"
      << function << "() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
      << "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      << "  # bash splits --option=value at the '=': the option is the word before it.\n"
      << "  if [[ $cur == = ]]; then\n"
      << "    cur=\n"
      << "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
      << "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
      << "  fi\n"
      << "  # The command (and subcommand) typed so far.\n"
      << "  local path= i\n"
      << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      << "    case \"$path:${COMP_WORDS[i]}\" in\n"
      << paths.str() << "    esac\n"
      << "  done\n"
      << "  case \"$path:$prev\" in\n";
  for (const ValueCompletion& value : values) {
    out << "    ";
    for (std::size_t i = 0; i < value.patterns.size(); ++i)
      out << (i == 0 ? "" : " | \\\n    ") << value.patterns[i];
    out << ")\n      " << value.action << "\n      return ;;\n";
  }
  out << "  esac\n"
      << "  local words= files=\n"
      << "  case \"$path\" in\n"
      << words.str() << "  esac\n"
      << "  mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\")\n"
      << "  # A command that takes a file: its name, unless an option is being typed.\n"
      << "  if [[ -n $files && $cur != -* ]]; then\n"
      << "    compopt -o filenames 2>/dev/null\n"
      << "    mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -f -- \"$cur\")\n"
      << "  fi\n"
      << "}\n"
      << "complete -F " << function << ' ' << program << '\n';
  return out.str();
}

int PrintDocumentation(const CLI::App& app, int argc, const char* const* argv,
                       const std::string& version) {
  if (argc != 2) return -1;
  if (std::strcmp(argv[1], kPrintManArgument) == 0) {
    std::cout << ManPage(app, version);
  } else if (std::strcmp(argv[1], kPrintCompletionArgument) == 0) {
    std::cout << BashCompletion(app);
  } else {
    return -1;
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace tess::cli
