// Input for the driver: files or standard input, split into lines on the
// newline of an encoding, and the encodings by name or index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zrhost {

// The encoding index for a name ("UTF-8", "ISO-8859-1", ...) or an index.
std::optional<int32_t> encodingByName(const std::string& name);

// Reads the files (standard input when there are none); false on a file that
// cannot be read, with a message in error.
bool readInputs(const std::vector<std::string>& files, std::string& data, std::string& error);

// Splits on the newline of the encoding, the newline removed; a last line
// without a newline counts too.
std::vector<std::string> splitLines(const std::string& data, int32_t cei);

}  // namespace zrhost
