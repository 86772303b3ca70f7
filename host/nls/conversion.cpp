#include "nls/conversion.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <atomic>
#include <mutex>

#include "nls/converters.h"

#include <immintrin.h>

namespace zrhost {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// ICU leaves -1 for units that continue the character before them.
void settleOffsets(std::vector<int32_t>& offsets, size_t from, size_t to, int32_t base) {
    for (size_t i = from; i < to; ++i) {
        if (offsets[i] >= 0)
            offsets[i] += base;
        else
            offsets[i] = i ? offsets[i - 1] : 0;
    }
}

}  // namespace

bool decodeWithOffsets(const Encoding& encoding, const uint8_t* bytes, size_t n, bool flush,
                       Decoded& out) {
    out = Decoded{};
    if (n == 0) return true;
    if (n > INT32_MAX / 2) return false;
    SubstitutionFlag flag;
    flag.unitBytes = sizeof(char16_t);
    ConverterLease lease(encoding, &flag);
    UConverter* converter = lease.get();
    if (!converter) return false;

    out.text.resize(2 * n + 16);
    out.offsets.resize(out.text.size());
    const char* start = reinterpret_cast<const char*>(bytes);
    const char* source = start;
    size_t produced = 0;
    for (;;) {
        flag.base = out.text.data();
        UChar* target = out.text.data() + produced;
        const char* callStart = source;
        UErrorCode error = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, out.text.data() + out.text.size(), &source, start + n,
                       out.offsets.data() + produced, flush, &error);
        size_t now = static_cast<size_t>(target - out.text.data());
        settleOffsets(out.offsets, produced, now, static_cast<int32_t>(callStart - start));
        produced = now;
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            out.text.resize(out.text.size() * 2);
            out.offsets.resize(out.text.size());
            continue;
        }
        if (U_FAILURE(error)) return false;
        break;
    }
    out.text.resize(produced);
    out.offsets.resize(produced);
    if (!flush) {
        UErrorCode error = U_ZERO_ERROR;
        int32_t pending = ucnv_toUCountPending(converter, &error);
        out.pending = U_SUCCESS(error) && pending > 0 ? static_cast<size_t>(pending) : 0;
    }
    out.firstSubstitution = flag.first;
    return true;
}

bool encodeWithOffsets(const Encoding& encoding, const char16_t* units, size_t n, Encoded& out) {
    out = Encoded{};
    if (n == 0) return true;
    if (n > INT32_MAX / 8) return false;
    SubstitutionFlag flag;
    ConverterLease lease(encoding, &flag);
    UConverter* converter = lease.get();
    if (!converter) return false;

    out.bytes.resize(UCNV_GET_MAX_BYTES_FOR_STRING(n, ucnv_getMaxCharSize(converter)));
    out.offsets.resize(out.bytes.size());
    const UChar* source = units;
    size_t produced = 0;
    for (;;) {
        flag.base = out.bytes.data();
        char* target = out.bytes.data() + produced;
        const UChar* callStart = source;
        UErrorCode error = U_ZERO_ERROR;
        ucnv_fromUnicode(converter, &target, out.bytes.data() + out.bytes.size(), &source,
                         units + n, out.offsets.data() + produced, true, &error);
        size_t now = static_cast<size_t>(target - out.bytes.data());
        settleOffsets(out.offsets, produced, now, static_cast<int32_t>(callStart - units));
        produced = now;
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            out.bytes.resize(out.bytes.size() * 2);
            out.offsets.resize(out.bytes.size());
            continue;
        }
        if (U_FAILURE(error)) return false;
        break;
    }
    out.bytes.resize(produced);
    out.offsets.resize(produced);
    out.firstSubstitution = flag.first;
    return true;
}

namespace {

// Encodings in which every ASCII character is its own single byte.
bool asciiIsItself(const Encoding& e) {
    return (e.flags & kEncodingAsciiCompatible) && (e.form == EncodingForm::SingleByte || e.form == EncodingForm::Utf8);
}

bool allAscii(const uint8_t* bytes, size_t n) {
    size_t i = 0;
    // Four words a test, so that text with letters above ASCII is told early.
    for (; i + 32 <= n; i += 32) {
        uint64_t words[4];
        std::memcpy(words, bytes + i, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) return false;
    }
    uint64_t any = 0;
    for (; i < n; ++i) any |= bytes[i];
    return (any & 0x80) == 0;
}

// Single-byte text into UTF-8 by a table of what ICU makes of each byte on
// its own (the same as in any context: such encodings carry no state).
struct ByteToUtf8 {
    uint8_t length[256];
    uint8_t bytes[256][4];
    bool substituted[256];
    bool usable = false;  // every byte gave one UTF-8 character
    bool latinTop = false;  // bytes 0xA0 to 0xFF are the characters of those numbers
};

ByteToUtf8 buildTable(const Encoding& source, const Encoding& utf8) {
    ByteToUtf8 table{};
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<uint8_t>(b);
        Decoded decoded;
        Encoded encoded;
        if (!decodeWithOffsets(source, &byte, 1, true, decoded) ||
            !encodeWithOffsets(utf8, decoded.text.data(), decoded.text.size(), encoded) ||
            encoded.bytes.empty() || encoded.bytes.size() > 4 || encoded.firstSubstitution != kNone)
            return table;
        // One character only, so that a cut between characters is a cut between bytes.
        size_t first = 1;
        while (first < encoded.bytes.size() && (static_cast<uint8_t>(encoded.bytes[first]) & 0xC0) == 0x80) ++first;
        if (first != encoded.bytes.size()) return table;
        table.length[b] = static_cast<uint8_t>(encoded.bytes.size());
        std::memcpy(table.bytes[b], encoded.bytes.data(), encoded.bytes.size());
        table.substituted[b] = decoded.firstSubstitution != kNone;
    }
    table.usable = true;
    table.latinTop = true;
    for (int b = 0xA0; b < 256; ++b)
        if (table.length[b] != 2 || table.substituted[b] || table.bytes[b][0] != (0xC0 | (b >> 6)) ||
            table.bytes[b][1] != (0x80 | (b & 0x3F)))
            table.latinTop = false;
    return table;
}

// For eight characters below 0x100 held as two UTF-8 bytes each, the shuffle
// that keeps the first byte of each and the second of those whose bit is set.
struct PairSqueeze {
    alignas(16) uint8_t shuffle[256][16];
    uint8_t length[256];
};

constexpr PairSqueeze makePairSqueeze() {
    PairSqueeze t{};
    for (int mask = 0; mask < 256; ++mask) {
        int at = 0;
        for (int k = 0; k < 8; ++k) {
            t.shuffle[mask][at++] = static_cast<uint8_t>(2 * k);
            if (mask & (1 << k)) t.shuffle[mask][at++] = static_cast<uint8_t>(2 * k + 1);
        }
        t.length[mask] = static_cast<uint8_t>(at);
        while (at < 16) t.shuffle[mask][at++] = 0x80;
    }
    return t;
}

constexpr PairSqueeze kPairSqueeze = makePairSqueeze();

// Eight bytes (widened to sixteen bits) as UTF-8 stored at `out`: ASCII as
// itself, 0x80 to 0xFF as two bytes. Returns the bytes written.
__attribute__((target("ssse3"))) inline size_t storeLatinHalf(__m128i wide, unsigned mask, uint8_t* out) {
    const __m128i high = _mm_cmpgt_epi16(wide, _mm_set1_epi16(0x7F));
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(wide, 6), _mm_set1_epi16(0xC0));
    const __m128i trail = _mm_slli_epi16(_mm_or_si128(_mm_and_si128(wide, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80)), 8);
    const __m128i pairs = _mm_or_si128(_mm_andnot_si128(high, wide), _mm_and_si128(high, _mm_or_si128(lead, trail)));
    const __m128i squeeze = _mm_load_si128(reinterpret_cast<const __m128i*>(kPairSqueeze.shuffle[mask]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pairs, squeeze));
    return kPairSqueeze.length[mask];
}

// Sixteen bytes at a time while none lies in 0x80 to 0x9F, for a table whose
// upper bytes are those characters: ASCII blocks are stored as they are, the
// rest widened and squeezed. Needs 32 bytes of room a block; advances `in`
// and `out` past what it converted.
__attribute__((target("ssse3"))) void convertLatinBlocks(const uint8_t* bytes, size_t n, size_t& in,
                                                          uint8_t* destination, size_t capacity, size_t& out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i belowA0 = _mm_set1_epi8(static_cast<char>(0xA0));
    while (n - in >= 16 && capacity - out >= 32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + in));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (mask == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + out), v);
            in += 16;
            out += 16;
            continue;
        }
        // Signed, 0x80 to 0x9F are the only bytes below 0xA0.
        if (_mm_movemask_epi8(_mm_cmplt_epi8(v, belowA0)) != 0) return;
        out += storeLatinHalf(_mm_unpacklo_epi8(v, zero), mask & 0xFF, destination + out);
        out += storeLatinHalf(_mm_unpackhi_epi8(v, zero), mask >> 8, destination + out);
        in += 16;
    }
}

bool hasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// The table of a single-byte encoding, made on first use; null when ICU
// does not give one character a byte.
const ByteToUtf8* tableOf(const Encoding& source) {
    static ByteToUtf8 tables[kEncodingCount];
    static std::atomic<bool> ready[kEncodingCount];
    static std::mutex making;
    if (!ready[source.slot].load(std::memory_order_acquire)) {
        std::lock_guard lock(making);
        if (!ready[source.slot].load(std::memory_order_relaxed)) {
            tables[source.slot] = buildTable(source, *findEncoding(20));
            ready[source.slot].store(true, std::memory_order_release);
        }
    }
    return tables[source.slot].usable ? &tables[source.slot] : nullptr;
}

bool tableApplies(const Encoding& source, const Encoding& target) {
    return source.form == EncodingForm::SingleByte && target.form == EncodingForm::Utf8;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Converts through the table into at most `capacity` bytes, whole characters
// only. While there is room for the longest output of eight bytes, the text
// goes a word at a time where the encoding keeps ASCII: the word is stored
// as it is, which is right up to its first byte above ASCII; that byte goes
// by the table with one four-byte store, and the next word starts after it.
Conversion convertByTable(const ByteToUtf8& table, bool asciiKept, const uint8_t* bytes, size_t n,
                          uint8_t* destination, size_t capacity) {
    Conversion result;
    size_t in = 0;
    size_t out = 0;
    bool substituted = false;
    if (asciiKept) {
        const bool blocks = table.latinTop && hasSsse3();
        while (n - in >= 8 && capacity - out >= 32) {
            if (blocks && n - in >= 16) {
                convertLatinBlocks(bytes, n, in, destination, capacity, out);
                if (n - in < 16 || capacity - out < 32) continue;
                // A byte from 0x80 to 0x9F in the next block: it and the
                // bytes up to it go by the word loop.
            }
            uint64_t word;
            std::memcpy(&word, bytes + in, sizeof word);
            std::memcpy(destination + out, &word, sizeof word);
            uint64_t high = word & kHighBits;
            if (high == 0) {
                in += 8;
                out += 8;
                continue;
            }
            auto ascii = static_cast<size_t>(__builtin_ctzll(high) / 8);
            in += ascii;
            out += ascii;
            uint8_t b = bytes[in];
            std::memcpy(destination + out, table.bytes[b], 4);  // only `length` bytes count
            out += table.length[b];
            substituted |= table.substituted[b];
            ++in;
        }
    } else {
        while (n - in >= 8 && capacity - out >= 32) {
            for (size_t k = 0; k < 8; ++k) {
                uint8_t b = bytes[in + k];
                std::memcpy(destination + out, table.bytes[b], 4);
                out += table.length[b];
                substituted |= table.substituted[b];
            }
            in += 8;
        }
    }
    for (; in < n; ++in) {
        uint8_t b = bytes[in];
        size_t length = table.length[b];
        if (length > capacity - out) break;
        std::memcpy(destination + out, table.bytes[b], length);
        substituted |= table.substituted[b];
        out += length;
    }
    if (in < n) result.outcome |= ZRNLS_OUTCOME_CUT;
    if (substituted) result.outcome |= ZRNLS_OUTCOME_UNREPRESENTABLE;
    result.written = out;
    result.consumed = in;
    return result;
}

// The same count of bytes: every byte one, and for those above ASCII what
// their characters take more.
size_t lengthByTable(const ByteToUtf8& table, bool asciiKept, const uint8_t* bytes, size_t n) {
    size_t length = 0;
    size_t i = 0;
    if (asciiKept) {
        length = n;
        for (; i + 8 <= n; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            for (uint64_t high = word & kHighBits; high; high &= high - 1) {
                auto at = static_cast<size_t>(__builtin_ctzll(high) / 8);
                length += table.length[bytes[i + at]] - 1u;
            }
        }
        for (; i < n; ++i) length += table.length[bytes[i]] - 1u;
        return length;
    }
    for (; i < n; ++i) length += table.length[bytes[i]];
    return length;
}

}  // namespace

Conversion convert(const Encoding& source, const Encoding& target, const uint8_t* bytes, size_t n,
                   uint8_t* destination, size_t capacity, bool stream) {
    Conversion result;
    // ASCII text between encodings that hold it as itself passes unchanged:
    // one byte a character, so any cut is at a character boundary.
    if (asciiIsItself(source) && asciiIsItself(target) && allAscii(bytes, n)) {
        size_t take = std::min(n, capacity);
        if (take > 0) std::memmove(destination, bytes, take);
        if (take < n) result.outcome |= ZRNLS_OUTCOME_CUT;
        result.written = take;
        result.consumed = take;
        return result;
    }
    if (tableApplies(source, target)) {
        WholeConversion kept;
        if (!stream && recallMeasured(source, target, bytes, n, destination, capacity, kept)) {
            result.written = kept.written;
            result.consumed = n;
            if (kept.substituted) result.outcome |= ZRNLS_OUTCOME_UNREPRESENTABLE;
            return result;
        }
        if (const ByteToUtf8* table = tableOf(source))
            return convertByTable(*table, asciiIsItself(source), bytes, n, destination, capacity);
    }
    // Most text fits: then one pass through open converters does, and any
    // substitution lies in what is written. A cut needs the offsets below.
    if (!stream) {
        WholeConversion whole;
        if (convertWhole(source, target, bytes, n, destination, capacity, whole)) {
            result.written = whole.written;
            result.consumed = n;
            if (whole.substituted) result.outcome |= ZRNLS_OUTCOME_UNREPRESENTABLE;
            return result;
        }
    }
    Decoded decoded;
    Encoded encoded;
    if (!decodeWithOffsets(source, bytes, n, !stream, decoded) ||
        !encodeWithOffsets(target, decoded.text.data(), decoded.text.size(), encoded)) {
        result.outcome = kOutcomeFailed;
        return result;
    }
    size_t total = encoded.bytes.size();
    size_t cut = total;
    if (total > capacity) {
        // Back off to the first byte of the character that does not fit.
        cut = capacity;
        while (cut > 0 && encoded.offsets[cut] == encoded.offsets[cut - 1]) --cut;
        result.outcome |= ZRNLS_OUTCOME_CUT;
    }
    // A substitution counts only when it lies in what is written.
    size_t firstBad = encoded.firstSubstitution;
    if (decoded.firstSubstitution != kNone) {
        auto unit = static_cast<int32_t>(decoded.firstSubstitution);
        auto at = std::lower_bound(encoded.offsets.begin(), encoded.offsets.end(), unit);
        firstBad = std::min(firstBad, static_cast<size_t>(at - encoded.offsets.begin()));
    }
    if (firstBad < cut) result.outcome |= ZRNLS_OUTCOME_UNREPRESENTABLE;
    if (cut > 0) std::memmove(destination, encoded.bytes.data(), cut);
    result.written = cut;
    if (cut < total)
        result.consumed = static_cast<size_t>(decoded.offsets[static_cast<size_t>(encoded.offsets[cut])]);
    else
        result.consumed = n - decoded.pending;
    return result;
}

bool convertedLength(const Encoding& source, const Encoding& target, const uint8_t* bytes,
                     size_t n, size_t& length) {
    if (asciiIsItself(source) && asciiIsItself(target) && allAscii(bytes, n)) {
        length = n;
        return true;
    }
    if (tableApplies(source, target)) {
        if (const ByteToUtf8* table = tableOf(source)) {
            // Converted into the thread's kept buffer, the conversion that
            // follows copies it; a text too long to keep is only counted.
            if (uint8_t* buffer = measuredBuffer(n, 4 * n)) {
                Conversion done = convertByTable(*table, asciiIsItself(source), bytes, n, buffer, 4 * n);
                WholeConversion whole;
                whole.written = done.written;
                whole.substituted = (done.outcome & ZRNLS_OUTCOME_UNREPRESENTABLE) != 0;
                keepMeasured(source, target, bytes, n, whole);
                length = done.written;
                return true;
            }
            length = lengthByTable(*table, asciiIsItself(source), bytes, n);
            return true;
        }
    }
    if (measureWhole(source, target, bytes, n, length)) return true;
    Decoded decoded;
    Encoded encoded;
    if (!decodeWithOffsets(source, bytes, n, true, decoded) ||
        !encodeWithOffsets(target, decoded.text.data(), decoded.text.size(), encoded))
        return false;
    length = encoded.bytes.size();
    return true;
}

std::u16string decode(int32_t cei, const void* bytes, size_t n, bool* ok) {
    const Encoding* encoding = findEncoding(cei);
    Decoded decoded;
    bool done = encoding && decodeWithOffsets(*encoding, static_cast<const uint8_t*>(bytes), n, true, decoded);
    if (ok) *ok = done;
    return done ? std::move(decoded.text) : std::u16string();
}

std::string encode(int32_t cei, std::u16string_view text, bool* ok) {
    const Encoding* encoding = findEncoding(cei);
    Encoded encoded;
    bool done = encoding && encodeWithOffsets(*encoding, text.data(), text.size(), encoded);
    if (ok) *ok = done;
    return done ? std::move(encoded.bytes) : std::string();
}

}  // namespace zrhost
