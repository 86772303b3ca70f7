// The host's printf-style formatter over UTF-16 formats.
//
// Directives: %[flags][width][.precision][length]conversion with the flags
// - + space 0 #, a width or precision of digits or *, the lengths hh h l ll
// L q j z t I I32 I64 w, and the conversions
//   d i u o x X   integers: 32-bit with no length or l; hh and h narrow them;
//                 ll q j z t I I64 take 64 bits
//   c             a UTF-16 unit (hc: an 8-bit character)
//   C             an 8-bit character
//   s             a UTF-16 text (hs: an 8-bit text); the precision counts units
//                 or bytes; a null text prints (null)
//   S             an 8-bit text
//   p             a pointer as 16 upper-case hexadecimal digits
//   f F e E g G a A   doubles (L: long double)
//   %             a percent sign
// 8-bit text is taken byte for unit (Latin-1). Any other directive, %n
// included, is copied as it stands and takes no argument.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace zrhost {

// The whole text of a format. A format length of 0 or less means
// NUL-terminated; a null format gives the empty text.
std::u16string formatText(const char16_t* format, int32_t formatLength, va_list args);

}  // namespace zrhost
