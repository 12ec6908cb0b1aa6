/*
 * Constructs the program's error; the form without a message delegates with an empty one.
 */
#include "engine/Error.h"

namespace tess {

Error::Error(Failure failure, const std::string& what) : std::runtime_error(what), failure_(failure) {}

Error::Error(Failure failure) : Error(failure, std::string()) {}

}  // namespace tess
