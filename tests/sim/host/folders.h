// Where tests find what the build made and what the repository holds.
#pragma once

#include <string>

namespace sim {

std::string BuildPath(const std::string& relative);
std::string SourcePath(const std::string& relative);

}  // namespace sim
