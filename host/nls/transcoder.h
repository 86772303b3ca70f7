// Transcoding profiles: text from one encoding into another, cut at a
// character boundary of the target's capacity. A profile between an
// encoding and itself copies the bytes unchanged.
#pragma once

#include <cstdint>

#include "nls/encodings.h"
#include "nls/nls_state.h"
#include "zr/nls.h"

namespace zrhost {

// The caller-owned record of a stream transcoding; the service writes the
// source bytes it consumed at +0x08 and touches nothing else.
struct TranscodeStreamState {
    uint64_t reserved;
    uint64_t consumed;  // +0x08
};
static_assert(offsetof(TranscodeStreamState, consumed) == 0x08);

// Counted live until released.
zrnlsTP* makeTranscoder(const Encoding& source, const Encoding& target, NlsState& state);

// The status that stands for an outcome word when there is no request
// record: bit 0 -> substituted, else bit 1 -> truncated, else failed.
uint32_t outcomeStatus(uint32_t outcome);

}  // namespace zrhost
