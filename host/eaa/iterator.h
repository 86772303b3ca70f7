// The iterator over an associative array (zreaiIterator): visits the
// address of every stored value once, in no particular order. first()
// starts over from the values stored at that moment.
#pragma once

#include <cstddef>
#include <vector>

#include "eaa/eaa_state.h"
#include "zr/eaa.h"

namespace zrhost {

struct IteratorFactory {
    zreaiFactory base;
    EaaState* state;
};
void initIteratorFactory(IteratorFactory& factory, EaaState& state);

}  // namespace zrhost
