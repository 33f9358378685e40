#pragma once

#include <string>

namespace plat {

// The process's current folder (Windows-1252), empty when it cannot be read.
std::string CurrentFolder();

}  // namespace plat
