// The variable binding lists of scope frames: the bindable variables of the
// current frame as nodes that each carry a copy of the name and a varying
// character value, assignment of a value to every node of a name, and the
// release of the lists of one frame or of every frame.
#pragma once

#include <cstdint>

#include "hx3/binding.h"
#include "hx3/program.h"

extern "C" {

// Puts a node for every bound symbol of the current frame's scope at the front
// of the frame's bindList and leaves their number in boundCount. Bound are
// variables and parameters of the integer, real and double types; strings and
// binary values unless ESA; dates, times and timestamps unless CONS.
void zrhxBindListBuild(zrhxGlobalBlock* zrhx, zrhxGcb* gcb);
// Makes the node of one symbol at the front of the frame's bindList. Ends the
// program when gcb is null, when the node cannot be allocated and when its
// name object cannot be made.
void zrhxBindListAdd(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrhxSymbol* symbol, zrhxFrame* frame);
// Assigns the source to the value of every node of the current frame whose
// name equals the given one ignoring case.
void zrhxBindListSetByName(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const char16_t* name, int32_t length,
                           const ZRHXC_CHARSTRING* source);
// Pops the innermost frame (all 0) or every frame (all non-zero), releasing
// each popped frame's nodes and clearing its scope fields.
void zrhxBindListFree(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t all);

}  // extern "C"

namespace hx3::binding {

// 1 when a symbol of the kind, type and flags is bound.
bool isBindable(uint32_t kind, uint32_t type, uint64_t flags);

}  // namespace hx3::binding
