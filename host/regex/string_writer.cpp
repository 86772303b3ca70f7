#include "regex/string_writer.h"

#include <cstring>

#include "hx3/string.h"
#include "regex/utf8_text.h"
#include "zr/regex.h"

namespace zrhost::regex {
namespace {

// The runtime's growth rule: twice the need below 0x7fff, else the need plus
// 0x7fff; never above the maximum.
uint64_t grownSize(uint64_t need, uint64_t maximum) {
    uint64_t size = need < 0x7fff ? need * 2 : need + 0x7fff;
    if (size > maximum) size = maximum;
    return size < need ? need : size;
}

size_t cutAt(const uint8_t* data, size_t bytes, size_t limit, int32_t cei) {
    if (limit >= bytes) return bytes;
    return cei == HX3_CEI_COMMON ? utf8::boundaryAtOrBefore(data, bytes, limit) : limit;
}

}  // namespace

int64_t storeText(_HX3String* target, const uint8_t* data, size_t bytes, int32_t cei) {
    uint64_t maximum = target->maxlen > 0 ? static_cast<uint64_t>(target->maxlen) : 0;
    size_t stored = cutAt(data, bytes, maximum, cei);
    uint64_t allocated = target->alloclen > 0 ? static_cast<uint64_t>(target->alloclen) : 0;
    if (target->s == nullptr) allocated = 0;
    if (stored > allocated && target->ops) {
        // A value of the string runtime grows by the runtime's own rule,
        // which also moves a creator's buffer that is too small into a block
        // of the value's own. On the task that owns the runtime context a
        // failure ends the program here.
        if (target->ops->reserve(target, static_cast<int64_t>(stored), 0) != 0) return ZREPCRE_NO_MEMORY;
        allocated = target->s && target->alloclen > 0 ? static_cast<uint64_t>(target->alloclen) : 0;
        if (stored > allocated) stored = cutAt(data, bytes, allocated, cei);
    } else if (stored > allocated) {
        if (target->flags & HX3STR_EXTBUF) {
            // The buffer belongs to the string's creator: fill it, no more.
            stored = cutAt(data, bytes, allocated, cei);
        } else {
            if (target->pool == nullptr) return ZREPCRE_NO_MEMORY;
            uint64_t size = grownSize(stored, maximum);
            void* block = zrPoolRealloc(target->pool, target->s, size, 0);
            if (block == nullptr) return ZREPCRE_NO_MEMORY;
            target->s = static_cast<uint8_t*>(block);
            target->alloclen = static_cast<int64_t>(size);
        }
    }
    if (stored) std::memmove(target->s, data, stored);
    target->curlen = static_cast<int64_t>(stored);
    target->cei = cei;
    target->flags &= ~HX3STR_CACHED_FACTS;
    return static_cast<int64_t>(stored);
}

}  // namespace zrhost::regex
