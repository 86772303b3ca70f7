// Where the engine last found a match in a long UTF-8 subject, as a byte and
// character position, so that a search from a later character offset of the
// same value walks on from there instead of from the first character.
//
// Whether the value is still the one the position was taken from is told by
// the subject itself: the engine marks it with the lower bit of the count
// facts alone (0x0200 without 0x0400), a state no string operation leaves
// behind, since every store clears both bits and every count sets both. The
// mark carries charCount = curlen, which is a true upper bound and all that
// the readers of that bit take from it. As with those readers, only a value
// with a pool of its own is marked or believed.
#pragma once

#include <cstddef>
#include <cstdint>

struct _HX3String;

namespace zrhost::regex {

struct Position {
    size_t byte;
    int64_t character;
};

// The position noted for this very value, if any: false when none is known.
bool recallPosition(const _HX3String* subject, Position* position);

// Notes a character boundary of the subject's current value and marks it.
void notePosition(_HX3String* subject, Position position);

}  // namespace zrhost::regex
