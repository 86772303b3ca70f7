// Lists of the runtime's records: the last node of a list linked through its
// first field, the parts of an object by kind, and the current scope frame of
// a runtime context. Nothing here allocates, reports or changes the lists.
#pragma once

#include <cstdint>

#include "hx3/codegen.h"
#include "hx3/program.h"

extern "C" {

// The last node of a list whose nodes keep the next pointer as their first
// field (part lists, the chain of enclosing scopes); null stays null.
void* zrhxListLast(void* first);

// A part whose stored length is negative holds a NUL-terminated text; its
// length is then taken from the terminator.
// The text and length in units of the object's first part of kind 2 or 3;
// null and 0 when there is none.
const char16_t* zrhxPart2Text(const zrhxObjectHandle* handle);
int64_t zrhxPart2Len(const zrhxObjectHandle* handle);
const char16_t* zrhxPart3Text(const zrhxObjectHandle* handle);
int64_t zrhxPart3Len(const zrhxObjectHandle* handle);
// The first part of kind 1 without its first and its last unit (a quoted
// text): its text from the second unit on, and its length minus 2 (never
// below 0); null and 0 when there is none.
const char16_t* zrhxPart1InnerText(const zrhxObjectHandle* handle);
int64_t zrhxPart1InnerLen(const zrhxObjectHandle* handle);

// The innermost frame of the runtime context: frames[frameDepth - 1]; null
// when the context has no frame.
zrhxFrame* zrhxGetCurrentFrame(const zrhxGcb* gcb);

}  // extern "C"
