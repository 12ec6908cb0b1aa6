// The export's names for the thread helpers of engine/Parallel.h.
#pragma once

#include "engine/Parallel.h"

namespace tess::exportdetail {

using tess::PartStart;
using tess::RunOnThreads;
using tess::ThreadsFor;

}  // namespace tess::exportdetail
