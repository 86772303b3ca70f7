/*
 * Implements the string manager's counting, padding, moving, iterating and trimming, and joins
 * them with the services defined elsewhere in one function table. Apart from release, each service
 * here gets the manager back from its handle and asks the fault plan before anything else, then
 * works on counted bytes in the manager's encoding. Managers are allocated and counted in
 * makeStringManager and uncounted in smRelease, so the shared state must outlive them all.
 */
#include "nls/string_manager.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "nls/char_boundaries.h"
#include "nls/conversion.h"
#include "nls/number_parse.h"
#include "nls/string_manager_ops.h"

namespace zrhost {
namespace {

StringManager* self(zrnlsSM* sm) {
    return StringManager::of(sm);
}

bool singleByte(const Encoding& e) {
    return e.form == EncodingForm::SingleByte;
}

// There is no reference count: the first release deletes the manager. The live count goes down
// first because the state is reached through the manager.
uint32_t smRelease(void* object) {
    auto* manager = static_cast<StringManager*>(object);
    --manager->state->liveStringManagers;
    delete manager;
    return 0;
}

uint32_t smNumChars(zrnlsSM* sm, const void* text, int64_t bytes, uint32_t, int64_t* count) {
    StringManager* m = self(sm);
    if (auto injected = m->state->faults.enter("zrnlsNumChars")) return *injected;
    if (!count) return ZRNLS_S_BAD_ARGUMENT;
    if (bytes <= 0) {
        *count = 0;
        return 0;
    }
    if (!text) return ZRNLS_S_BAD_ARGUMENT;
    // One byte is one character here, so the length is the answer and the bytes are not examined.
    if (singleByte(*m->encoding)) {
        *count = bytes;
        return 0;
    }
    CharBoundaries chars(*m->encoding, static_cast<const uint8_t*>(text), bytes);
    if (!chars.ok()) return ZRNLS_S_FAILED;
    *count = chars.count();
    return 0;
}

uint32_t smBlankPad(zrnlsSM* sm, void* destination, int64_t bytes, uint32_t, int64_t* written) {
    StringManager* m = self(sm);
    if (auto injected = m->state->faults.enter("zrnlsBlankPad")) return *injected;
    int64_t done = 0;
    if (bytes > 0) {
        if (!destination) return ZRNLS_S_BAD_ARGUMENT;
        auto* out = static_cast<uint8_t*>(destination);
        uint8_t blank[4];
        // A blank may take several bytes, so padding goes by the width of the encoded blank; with
        // width 2, a 5-byte field gets 4 bytes written.
        auto width = static_cast<int64_t>(m->encoding->blankBytes(blank));
        if (width == 1) {
            std::memset(out, blank[0], static_cast<size_t>(bytes));
            done = bytes;
        } else {
            // Whole blanks only: a byte left over stays as it was.
            for (; done + width <= bytes; done += width) std::memcpy(out + done, blank, static_cast<size_t>(width));
        }
    }
    if (written) *written = done;
    return 0;
}

uint32_t smIsBlank(zrnlsSM* sm, const void* text, int64_t bytes, uint32_t) {
    StringManager* m = self(sm);
    if (auto injected = m->state->faults.enter("zrnlsIsBlank")) return *injected;
    // Empty text counts as blank, even with a null pointer; a null pointer with a positive length
    // does not.
    if (bytes <= 0) return 1;
    if (!text) return 0;
    auto* in = static_cast<const uint8_t*>(text);
    uint8_t blank[4];
    auto width = static_cast<int64_t>(m->encoding->blankBytes(blank));
    // A length that is no multiple of the blank's width cannot be made of whole blanks.
    if (bytes % width) return 0;
    for (int64_t at = 0; at < bytes; at += width)
        if (std::memcmp(in + at, blank, static_cast<size_t>(width)) != 0) return 0;
    return 1;
}

// The check flag asks for nothing more here: every cut is answered.
uint32_t smMove(zrnlsSM* sm, const void* source, int64_t bytes, void* destination, int64_t capacity,
                int64_t* written, uint32_t) {
    StringManager* m = self(sm);
    if (auto injected = m->state->faults.enter("zrnlsMove")) return *injected;
    if (capacity < 0) return ZRNLS_S_BAD_ARGUMENT;
    int64_t n = bytes > 0 ? bytes : 0;
    if (n > 0 && !source) return ZRNLS_S_BAD_ARGUMENT;
    int64_t take = n;
    uint32_t status = 0;
    if (n > capacity) {
        // The character that holds the capacity ends within a few bytes of it.
        int64_t window = n - capacity > 8 ? capacity + 8 : n;
        // Scanning only the window keeps the cost tied to the capacity: moving 1000 bytes into 10
        // examines 18. Comparing n - capacity with 8 first also keeps capacity + 8 from
        // overflowing.
        CharBoundaries chars(*m->encoding, static_cast<const uint8_t*>(source), window);
        if (!chars.ok()) return ZRNLS_S_FAILED;
        take = chars.boundaryWithin(capacity);
        // A cut is still carried out: the bytes that fit are copied and their count is reported
        // along with this status.
        status = ZRNLS_S_TRUNCATED;
    }
    if (take > 0) {
        if (!destination) return ZRNLS_S_BAD_ARGUMENT;
        // memmove lets source and destination overlap.
        std::memmove(destination, source, static_cast<size_t>(take));
    }
    if (written) *written = take;
    return status;
}

// smCharIter shrinks length to what remains but keeps the full size in length2, so the larger is
// the whole text: at offset 4 of 10 bytes they are 6 and 10. Negative lengths count as 0.
int64_t iteratorLength(const zrnlsCharIterator* it) {
    return std::max<int64_t>({it->length, it->length2, 0});
}

// Moves the iterator by `count` characters from the start (origin 0) or
// from its current character (origin -999). Afterwards +0x1C holds the byte
// offset of the current character and +0x08 the bytes from there to the end
// of the text; past the end they are -9 and 0. Answers the new offset, or
// -99 when the move cannot be made (an unknown origin, a move before the
// start, an offset outside the text, a text beyond 2^31 bytes).
int32_t smCharIter(zrnlsSM* sm, zrnlsCharIterator* it, int32_t origin, int32_t count, uint32_t) {
    StringManager* m = self(sm);
    if (auto injected = m->state->faults.enter("zrnlsCharIter")) return static_cast<int32_t>(*injected);
    if (!it) return ZRNLS_ITER_FAILED;
    int64_t total = iteratorLength(it);
    // The iterator's offset is a 32-bit field, so a longer text could not be addressed.
    if (total > INT32_MAX || (total > 0 && !it->text)) return ZRNLS_ITER_FAILED;
    CharBoundaries chars(*m->encoding, it->text, total);
    if (!chars.ok()) return ZRNLS_ITER_FAILED;
    int64_t characters = chars.count();
    int64_t from;
    if (origin == ZRNLS_ITER_FROM_START) {
        from = 0;
    } else if (origin == ZRNLS_ITER_FROM_CURRENT) {
        // Both forms of "at the end" stand for the index after the last character, so a count of
        // -1 from there lands on the last one.
        if (it->offset == ZRNLS_ITER_END || it->offset == total)
            from = characters;
        else if (it->offset < 0 || it->offset > total)
            return ZRNLS_ITER_FAILED;
        else
            from = chars.indexAt(it->offset);
    } else {
        return ZRNLS_ITER_FAILED;
    }
    // From index 2 a count of -2 reaches the start and -3 fails. Widening the count and negating
    // the index avoids negating the smallest int32.
    if (count < 0 && int64_t{count} < -from) return ZRNLS_ITER_FAILED;
    // Nothing is written before this point, so a failed move leaves the iterator as it was.
    it->length2 = total;
    // Comparing with the characters left avoids an overflowing sum. Landing just past the last
    // character is already the end, so an empty text answers the end for a count of 0.
    if (count >= characters - from) {
        it->offset = ZRNLS_ITER_END;
        it->length = 0;
        return ZRNLS_ITER_END;
    }
    int64_t at = chars.start(from + count);
    it->offset = static_cast<int32_t>(at);
    it->length = total - at;
    return it->offset;
}

// Bytes of the first n characters of the iterator's text, never ending
// inside a UTF-16 surrogate pair.
int64_t smCharsBytes(zrnlsSM* sm, zrnlsCharIterator* it, int64_t n, uint32_t) {
    StringManager* m = self(sm);
    if (auto injected = m->state->faults.enter("zrnlsCharsBytes")) return static_cast<int64_t>(*injected);
    if (!it || n <= 0) return 0;
    int64_t total = iteratorLength(it);
    if (total == 0 || !it->text) return 0;
    if (singleByte(*m->encoding)) return std::min(n, total);
    CharBoundaries chars(*m->encoding, it->text, total);
    if (!chars.ok()) return 0;
    // Asking for more characters than there are takes them all.
    int64_t end = chars.start(std::min(n, chars.count()));
    return end < total ? chars.boundaryWithin(end) : end;
}

int64_t trimWhiteSpace(const Encoding& encoding, const uint8_t* text, int64_t bytes) {
    Decoded decoded;
    // Text that cannot be decoded is reported at its full length, untrimmed.
    if (!decodeWithOffsets(encoding, text, static_cast<size_t>(bytes), true, decoded)) return bytes;
    const std::u16string& units = decoded.text;
    size_t end = units.size();
    while (end > 0) {
        size_t at = end - 1;
        UChar32 c = units[at];
        // Going backwards, a trail unit is joined with its lead so that the test sees the whole
        // code point.
        if (U16_IS_TRAIL(c) && at > 0 && U16_IS_LEAD(units[at - 1])) {
            --at;
            c = U16_GET_SUPPLEMENTARY(units[at], c);
        }
        if (!u_isUWhiteSpace(c)) break;
        end = at;
    }
    if (end == units.size()) return bytes;
    // The offset of the first trimmed unit is the number of bytes kept: in UTF-16, "ab" and two
    // spaces leave end at 2 and answer 4.
    return end == 0 ? 0 : decoded.offsets[end];
}

// Byte length without the trailing blanks (mode 1: without trailing white
// space, the Unicode White_Space characters).
int64_t smTrimLength(zrnlsSM* sm, const void* text, int64_t bytes, uint32_t mode) {
    StringManager* m = self(sm);
    if (auto injected = m->state->faults.enter("zrnlsTrimLength")) return static_cast<int64_t>(*injected);
    if (bytes <= 0 || !text) return 0;
    auto* in = static_cast<const uint8_t*>(text);
    if (mode == 1) return trimWhiteSpace(*m->encoding, in, bytes);
    // Any mode but 1 removes only the encoding's blank, so a trailing tab stays.
    return bytes - trailingBlankBytes(*m->encoding, in, bytes);
}

// Entries are matched by position; smLower and smUpper share a signature, so the compiler would
// not notice a swap.
constexpr zrnlsSMVt kStringManagerVt = {
    {smRelease}, smNumChars, smBlankPad, smIsBlank,    smMove,  smCharIter, smCharsBytes, smTrimLength,
    smJustify,   smCompare,  smEqual,    smStringLike, smLower, smUpper,    smReverse,  smToDouble,
    smToIntmax,
};

// Copies the full table at compile time and nulls one entry, so both tables stay alike in
// everything but LIKE.
constexpr zrnlsSMVt withoutLike() {
    zrnlsSMVt vt = kStringManagerVt;
    vt.stringLike = nullptr;
    return vt;
}
constexpr zrnlsSMVt kStringManagerWithoutLikeVt = withoutLike();

}  // namespace

zrnlsSM* makeStringManager(const Encoding& encoding, NlsState& state) {
    // test() throws for an index beyond the bitset, so the encoding number must lie in 0 to 264.
    // The table is chosen once, when the manager is made.
    const zrnlsSMVt* vt = state.withoutLike.test(static_cast<size_t>(encoding.cei)) ? &kStringManagerWithoutLikeVt
                                                                                     : &kStringManagerVt;
    auto* manager = new StringManager{{vt, {}, 0, 0}, &encoding, &state};
    ++state.liveStringManagers;
    ++state.stringManagersMade;
    // The record is the first member, so this address is also the manager's; StringManager::of and
    // smRelease rely on that.
    return reinterpret_cast<zrnlsSM*>(&manager->record);
}

const Encoding& encodingOf(const zrnlsSM* sm) {
    return *reinterpret_cast<const StringManager*>(sm)->encoding;
}

}  // namespace zrhost
