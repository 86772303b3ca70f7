// The host's message catalogue: for every code the system reports, the kinds
// of its arguments (for decoding a report) and a text for people to read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zrhost {

// Argument kinds, one letter each: 'I' a 64-bit integer, 'T' a text (a 64-bit
// length in UTF-16 units, then a pointer to the UTF-16 text), 'Z' a pointer to
// a NUL-terminated UTF-16 text.
struct MessageInfo {
    uint32_t code;
    const char* kinds;
    const char* text;  // %1, %2, ... stand for the arguments
};

const MessageInfo* findMessage(uint32_t code);
std::vector<MessageInfo> allMessages();

}  // namespace zrhost
