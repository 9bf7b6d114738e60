/*
 * Puts the build or source directory, fixed at compile time, before a relative path.
 */
#include "tests/sim/host/folders.h"

namespace sim {

std::string BuildPath(const std::string& relative) { return BUILD_DIR "/" + relative; }
std::string SourcePath(const std::string& relative) { return SOURCE_DIR "/" + relative; }

}  // namespace sim
