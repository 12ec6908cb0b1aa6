// Runs the built tessarine-cli in a folder, as the end-to-end tests do: its exit code and
// what it printed on stdout and stderr.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tess::testing {

struct RunResult {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

// The bytes of a file; empty when it cannot be read.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of `text`, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs `program` with `args` in `dir`, with no standard input, or with the file `input` (in
// `dir`) as its standard input.
inline RunResult RunIn(const std::string& dir, const std::string& program,
                       const std::vector<std::string>& args, const std::string& input = {}) {
  std::string command = "cd '" + dir + "' && '" + program + "'";
  for (const auto& a : args) command += " '" + a + "'";
  command += " >'" + dir + "/.out' 2>'" + dir + "/.err' <" +
             (input.empty() ? std::string("/dev/null") : "'" + dir + "/" + input + "'");
  const int status = std::system(command.c_str());
  RunResult r;
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  // The shell reports a child's signal as 128 + signal.
  if (r.exitCode > 128) r.signal = r.exitCode - 128;
  r.out = Slurp(dir + "/.out");
  r.err = Slurp(dir + "/.err");
  std::filesystem::remove(dir + "/.out");
  std::filesystem::remove(dir + "/.err");
  return r;
}

}  // namespace tess::testing
