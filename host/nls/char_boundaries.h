// Where the characters of a counted text start, in the text's encoding.
// Single-byte texts count bytes; UTF-16 texts count 16-bit units (a
// surrogate pair is two characters, as the runtime counts them) and UTF-32
// texts four-byte units; UTF-8 takes each well-formed sequence, or each
// maximal ill-formed part, as one character; other multi-byte encodings
// take their characters as ICU reads them.
#pragma once

#include <cstdint>
#include <vector>

#include "nls/encodings.h"

namespace zrhost {

class CharBoundaries {
public:
    CharBoundaries(const Encoding& encoding, const uint8_t* text, int64_t bytes);

    bool ok() const { return ok_; }  // false when the text could not be read
    int64_t count() const;
    // Byte offset of character `index`; the text length for index == count().
    int64_t start(int64_t index) const;
    // Index of the character that holds byte `offset` (0 <= offset < length).
    int64_t indexAt(int64_t offset) const;
    // The largest character boundary at or below `bytes`, never inside a
    // UTF-16 surrogate pair.
    int64_t boundaryWithin(int64_t bytes) const;

private:
    bool splitsPair(int64_t offset) const;

    int64_t nextStart(int64_t at) const;  // UTF-8: the start after the character at `at`

    const Encoding& encoding_;
    const uint8_t* text_;
    int64_t length_;
    int width_ = 0;                // fixed unit width; 0 for UTF-8 (walked) and the rest (starts_)
    bool utf8_ = false;
    std::vector<int64_t> starts_;  // character starts, then the length
    bool ok_ = true;
};

}  // namespace zrhost
