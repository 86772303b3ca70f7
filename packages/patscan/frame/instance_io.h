// How a package method talks back: reports through the instance's owner, the
// failure status, and the message text that carries the expression.
#pragma once

#include <cstdint>

#include "hx3/package.h"
#include "zr/zrstring.h"

namespace pkg {

// Messages the packages raise themselves.
inline constexpr uint32_t kNoExpression = 0x927FF801;
inline constexpr uint32_t kNoCurrentMatch = 0x927FF802;
inline constexpr uint32_t kBadExpression = 0x927FF803;
inline constexpr uint32_t kWrongEncoding = 0x927FF804;
inline constexpr uint32_t kLimitReached = 0x927FF806;
inline constexpr uint32_t kEngineFailed = 0x927FF807;
inline constexpr uint32_t kNotTranscodable = 0x927FF808;
inline constexpr uint32_t kBadExpressionText = 0x927FF809;
inline constexpr uint32_t kGroupRange = 0x927FF80A;
inline constexpr uint32_t kNegativeOffset = 0x927FF80B;
inline constexpr uint32_t kMissingArgument = 0x927FF80C;
inline constexpr uint32_t kBadTimes = 0x927FF80D;
inline constexpr uint32_t kTimesMinusOne = 0x927FF80E;
inline constexpr uint32_t kNotSubstitution = 0x927FF80F;
inline constexpr uint32_t kNotCopied = 0x927FF810;
inline constexpr uint32_t kNoMemory = 0x803FC002;
inline constexpr uint32_t kCannotCreate = 0x817FF2B8;

inline constexpr uint8_t kStatusDone = 4;

enum class Via { Report, ReportAlt };

// Reports a condition of the running program through the owner's operations
// (through the instance's own when it has no owner). Texts go as an int64_t
// length in UTF-16 units and a pointer.
template <typename... Args>
void report(PatscanInstance* instance, Via via, uint32_t code, Args... args) {
    void* target = instance->owner ? static_cast<void*>(instance->owner) : static_cast<void*>(instance);
    const zrhxInstanceOps* ops = instance->owner ? instance->owner->ops : instance->ops;
    auto widened = static_cast<int64_t>(static_cast<int32_t>(code));
    if (via == Via::Report)
        ops->report(target, widened, args...);
    else
        ops->reportAlt(target, widened, args...);
}

// Stores the failure status after a reported failure; the result is 0.
inline int64_t fail(PatscanInstance* instance, uint8_t* status) {
    *status = instance->ops->failStatus(instance, kStatusDone);
    return 0;
}

// The text a message carries: the expression, or "(no expression)".
struct MessageText {
    zrStringObject* object;  // null when none could be made
    const char16_t* text;
    int64_t length;
};

inline constexpr char16_t kNoExpressionText[] = u"(no expression)";
inline constexpr int64_t kNoExpressionLength = 15;

// Makes the text from expression20 (plain struct: no destructor may stand
// between the host's recovery point and a fatal exit). When taken is given,
// it tells whether the object now holds the expression.
MessageText makeMessageText(PatscanInstance* instance, bool* taken);
void releaseMessageText(MessageText& text);

}  // namespace pkg
