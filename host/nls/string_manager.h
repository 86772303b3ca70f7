// String managers: the per-encoding text services over counted bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nls/encodings.h"
#include "nls/nls_state.h"
#include "zr/nls.h"

namespace zrhost {

// The manager as the runtime sees it. The runtime reads the iterator kind
// at +0x28 (and, for a non-zero kind, a start offset at +0x24) when it sets
// up an iterator; our managers are of kind 0, which asks for nothing more.
struct StringManagerRecord {
    const zrnlsSMVt* vt;
    uint8_t reserved[0x1C];
    int32_t iteratorStart;  // +0x24
    int32_t iteratorKind;   // +0x28
};
static_assert(offsetof(StringManagerRecord, iteratorStart) == 0x24);
static_assert(offsetof(StringManagerRecord, iteratorKind) == 0x28);

struct StringManager {
    StringManagerRecord record;  // first: the object's address is the record's
    const Encoding* encoding;
    NlsState* state;

    static StringManager* of(zrnlsSM* sm) { return reinterpret_cast<StringManager*>(sm); }
};

// Makes a manager (counted live until released).
zrnlsSM* makeStringManager(const Encoding& encoding, NlsState& state);
const Encoding& encodingOf(const zrnlsSM* sm);

}  // namespace zrhost
