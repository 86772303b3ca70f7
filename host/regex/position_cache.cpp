#include "regex/position_cache.h"

#include <mutex>

#include "hx3/string.h"

namespace zrhost::regex {
namespace {

constexpr uint32_t kLowerCountBit = 0x0200;
constexpr uint32_t kUpperCountBit = 0x0400;

// One position for the whole process: the mark on a subject is the same
// whichever thread or object set it, so the entry that goes with it is too.
struct Entry {
    const _HX3String* subject = nullptr;
    const uint8_t* text = nullptr;
    int64_t bytes = -1;
    Position position{};
};

std::mutex entryMutex;
Entry entry;

bool marked(const _HX3String* subject) {
    return (subject->flags & (kLowerCountBit | kUpperCountBit)) == kLowerCountBit;
}

// Only a value with a pool of its own is written through the string
// operations alone; any other (on a buffer of its creator) may be rewritten
// in place behind them, so nothing learnt about it is kept.
bool trusted(const _HX3String* subject) {
    return (subject->flags & HX3STR_OWNPOOL) != 0;
}

}  // namespace

bool recallPosition(const _HX3String* subject, Position* position) {
    if (!trusted(subject) || !marked(subject)) return false;
    std::lock_guard lock(entryMutex);
    // Every mark is set together with the entry, so a marked subject that the
    // entry names has kept its value since: nothing stored into it, nothing
    // counted it again.
    if (entry.subject != subject || entry.text != subject->s || entry.bytes != subject->curlen) return false;
    *position = entry.position;
    return true;
}

void notePosition(_HX3String* subject, Position position) {
    if (!trusted(subject)) return;
    std::lock_guard lock(entryMutex);
    if (!marked(subject)) {
        // A count that was known is kept as the bound it also is.
        if (!(subject->flags & kLowerCountBit)) subject->charCount = subject->curlen;
        subject->flags = (subject->flags & ~kUpperCountBit) | kLowerCountBit;
    }
    entry = Entry{subject, subject->s, subject->curlen, position};
}

}  // namespace zrhost::regex
