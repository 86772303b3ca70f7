// Characters of UTF-8 text as the engine counts them. A character is a
// well-formed UTF-8 sequence, or else the maximal subpart of an ill-formed one
// (at least one byte), so every byte belongs to exactly one character and any
// byte that is not a continuation byte starts one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zrhost::utf8 {

inline bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Bytes of the character that starts at p (1 to 4); p < end.
size_t charLength(const uint8_t* p, const uint8_t* end);

// True when the whole text is well-formed UTF-8.
bool isValid(const uint8_t* data, size_t bytes);

// Characters in data[from, to); from must start a character.
uint64_t countChars(const uint8_t* data, size_t from, size_t to);

// Walks `chars` characters forward from byte `from` (which starts a character)
// and answers the byte offset reached; false when the text ends first.
bool advanceChars(const uint8_t* data, size_t bytes, size_t from, uint64_t chars, size_t* reached);

// The largest character boundary at or before `limit` (limit <= bytes).
size_t boundaryAtOrBefore(const uint8_t* data, size_t bytes, size_t limit);

}  // namespace zrhost::utf8
