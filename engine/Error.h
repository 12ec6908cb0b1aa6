// The one error type of the program: every failure that ends what a front end was doing is a
// tess::Error (the engine's, the writers' and the command line's own), thrown where it is found
// and caught once by each front end (the command line's main, the window's event dispatch),
// which shows what() and picks the exit status from failure().
#pragma once

#include <stdexcept>
#include <string>

namespace tess {

// What a failure means for the files asked for.
enum class Failure {
  kBadInput,    // the input cannot be used (a size, a font, a cell, options); nothing written
  kNotWritten,  // a requested file was not written
  kCompanionNotWritten,  // the main file was written, a file that goes with it was not
};

class Error : public std::runtime_error {
 public:
  // A failure with its message for the user.
  Error(Failure failure, const std::string& what);
  // A failure whose message was shown already, where it was found (a generator shows its
  // own through its host): what() is empty.
  explicit Error(Failure failure);

  // What the failure means for the files asked for.
  Failure failure() const { return failure_; }

 private:
  Failure failure_;
};

}  // namespace tess
