// Advice to the system about large blocks of memory.
#pragma once

#include <cstddef>

namespace tess {

// Marks the whole 2 MiB pages inside `block` (`bytes` long) for huge pages before the block is
// first written: a buffer of many megabytes filled once (a library, a file read whole, a
// sheet's picture) is then a few page faults instead of thousands. Only a hint: where the
// system declines or has no huge pages, nothing changes.
void AdviseHugePages(void* block, std::size_t bytes);

}  // namespace tess
