// Compiles a C source with the machine's compilers as the tests of generated C do.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace tess::testing {

// Compiles `source` (in folder `dir`) with the system's C compiler as C99 and C++ compiler as
// C++17, warnings as errors (and `extraFlags` on both), into `binary` (built from the C++ run;
// the C99 one is `binary`.c99); returns the compilers' messages, empty when both compiled.
inline std::string CompileBothWays(const std::string& dir, const std::string& source,
                                   const std::string& binary, const std::string& extraFlags = "") {
  std::string messages;
  const std::string c = "cd '" + dir + "' && cc -std=c99 -Wall -Wextra -Werror -pedantic " +
                        extraFlags + " -o '" + binary + ".c99' '" + source + "' 2>&1";
  const std::string cpp = "cd '" + dir + "' && c++ -std=c++17 -Wall -Wextra -Werror " + extraFlags +
                          " -x c++ -o '" + binary + "' '" + source + "' 2>&1";
  for (const std::string& command : {c, cpp}) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "cannot run: " + command;
    std::array<char, 4096> buffer;
    std::string output;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
      output.append(buffer.data(), n);
    if (pclose(pipe) != 0) messages += command + "\n" + output;
  }
  return messages;
}

}  // namespace tess::testing
