// Flag words and bit sets as text for diagnostics: each set bit's name after
// one blank, in bit order. The flag-word printers write an unnamed bit as its
// value in hexadecimal; the bit-set printers (program options and states)
// leave unnamed bits out and end a text that fills the buffer with "...".
#pragma once

#include <cstdint>

extern "C" {

// The flag word's text ("" for 0, " VISITED MARKED" for 0x3, " 0x00000100"
// for an unnamed bit 8). The longest text is 834 units plus the terminator;
// the text never goes beyond the capacity (cut there, terminated in its last
// unit). Returns the buffer.
char16_t* zrhxStmtFlagsText(char16_t* buffer, int64_t capacity, uint64_t flags);
char16_t* zrhxExprFlagsText(char16_t* buffer, int64_t capacity, uint64_t flags);
char16_t* zrhxSymFlagsText(char16_t* buffer, int64_t capacity, uint64_t flags);
char16_t* zrhxArrFlagsText(char16_t* buffer, int64_t capacity, uint64_t flags);

// The named bits set in the 8 option bytes or the 4 state bytes, by the
// bounded-text rule: a text that reaches the end of the buffer ends in "..."
// in the three units before the last and the terminator in the last. The
// capacity must be at least 4 units. Returns the buffer.
char16_t* zrhxOptionFlagsText(char16_t* buffer, uint64_t capacity, const uint8_t* options);
char16_t* zrhxStateFlagsText(char16_t* buffer, uint64_t capacity, const uint8_t* states);

// Ends a text written up to `position` into a buffer of `capacity` units by
// the bounded-text rule above. Returns the buffer.
char16_t* zrhxEndBoundedText(char16_t* buffer, uint64_t capacity, char16_t* position);

// Copies the units of the NUL-terminated text while there are any and the
// position is before the end; returns the new position. Writes no terminator.
char16_t* zrhxWStrCopyBounded(char16_t* position, char16_t* end, const char16_t* text);

}  // extern "C"
