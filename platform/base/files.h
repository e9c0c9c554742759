#pragma once
// Reading a whole file at once. Any thread; nothing is shared.

#include <optional>
#include <string>

namespace platform {

// Every byte of the file at `path`; none when it cannot be opened or read
// through to its end (missing, not readable, a folder, a read error). An
// empty file gives "".
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace platform
