// The PUT statement of generated code: one UTF-16 line built from formats
// and their typed arguments, stored into a descriptor or written to the PUT
// logger, the program's log writer and the PUT file.
#pragma once

#include "hx3/descriptor.h"
#include "hx3/program.h"

extern "C" {

// zrhxPut(zrhx, gcb, destination, format, units, arguments..., format,
// units, arguments..., nullptr): each format is a pointer to UTF-16 units
// and an int32_t count; the list ends with a null format. Directives:
//   %a _HX3String*                       %d int32_t value, int32_t indicator
//   %l int64_t value, int32_t indicator  %f double, int32_t indicator
//   %g double rounded to float, int32_t indicator (any negative one: null)
//   %h bytes, int64_t count, int32_t cei %o int32_t precision, int32_t scale,
//                                           const zrhxDecimal*, int32_t indicator
//   %p date*, %q time*, %r timestamp*, each with an int32_t indicator
//   %s const char16_t*, int64_t units    %t ZRHXC_STRING*
//   %u ZRHXC_CHARSTRING* of binary data  %v int32_t units, const char16_t*
//   %x bytes, int64_t count (binary)     %% one '%'
// Any other unit after '%' takes nothing and adds nothing. Without a log
// writer in the program's environment nothing is done. Failures of the
// output end the program (status 2) on any thread.
void zrhxPut(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, ZRHXC_STRING* destination, const char16_t* format,
             ...);

}  // extern "C"
