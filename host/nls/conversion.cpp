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
    // Sixty-four bytes a test, so that long text goes at the speed of its
    // loads and text with letters above ASCII is told early.
    for (; i + 64 <= n; i += 64) {
        const auto* p = reinterpret_cast<const __m128i*>(bytes + i);
        __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                   _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
        if (_mm_movemask_epi8(any) != 0) return false;
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        if (word & 0x8080808080808080ull) return false;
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
    bool usable = false;         // every byte gave one UTF-8 character
    uint16_t latinFrom = 0x100;  // the bytes from here (at least 0x80) to 0xFF are the characters of those numbers
    // The block converters take text whose upper bytes are mostly such characters.
    bool latinTop() const { return latinFrom <= 0xA0; }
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
    auto latin = [&table](int b) {
        return table.length[b] == 2 && !table.substituted[b] && table.bytes[b][0] == (0xC0 | (b >> 6)) &&
               table.bytes[b][1] == (0x80 | (b & 0x3F));
    };
    while (table.latinFrom > 0x80 && latin(table.latinFrom - 1)) --table.latinFrom;
    return table;
}

// The block converter in use: the best the machine has, chosen once (zero,
// the portable one, until then); tests may choose another.
ByteBlockPath blockPath = bestByteBlockPath();

// Where the text stands: bytes consumed and written (two registers, in and out).
struct Progress {
    size_t in = 0;
    size_t out = 0;
};

// For eight characters below 0x100 held as two UTF-8 bytes each, the shuffle
// that keeps the first byte of each and the second of those whose bit is set,
// and the bytes it keeps.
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

// Sixteen bytes at a time while none lies from 0x80 below the table's Latin
// bytes: ASCII blocks are stored as they are, the rest as interleaved first
// and second bytes, squeezed. Needs 32 bytes of room a block; returns where
// it stopped. The positions are kept in locals: the byte stores could
// otherwise alias them.
__attribute__((target("ssse3"))) Progress convertLatinBlocks(const ByteToUtf8& table, const uint8_t* bytes, size_t n,
                                                              uint8_t* destination, size_t capacity, Progress at) {
    size_t in = at.in;
    size_t out = at.out;
    const __m128i zero = _mm_setzero_si128();
    // Signed, the bytes from 0x80 up to latinFrom are the only ones below it.
    const __m128i elsewhere = _mm_set1_epi8(static_cast<char>(table.latinFrom));
    const __m128i three = _mm_set1_epi8(3);
    const __m128i leadMark = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i low6 = _mm_set1_epi8(0x3F);
    const __m128i trailMark = _mm_set1_epi8(static_cast<char>(0x80));
    auto squeeze = [](unsigned mask) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kPairSqueeze.shuffle[mask]));
    };
    while (n - in >= 16 && capacity - out >= 32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + in));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (mask == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + out), v);
            in += 16;
            out += 16;
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmplt_epi8(v, elsewhere)) != 0) break;
        // The first byte of each character, 0xC0 | b >> 6 above ASCII, and
        // the second, 0x80 | b & 0x3F, side by side; then squeezed.
        const __m128i high = _mm_cmplt_epi8(v, zero);
        const __m128i upperLead = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 6), three), leadMark);
        const __m128i lead = _mm_or_si128(_mm_andnot_si128(high, v), _mm_and_si128(high, upperLead));
        const __m128i trail = _mm_or_si128(_mm_and_si128(v, low6), trailMark);
        const unsigned lowMask = mask & 0xFF;
        const unsigned highMask = mask >> 8;
        const size_t first = kPairSqueeze.length[lowMask];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + out),
                         _mm_shuffle_epi8(_mm_unpacklo_epi8(lead, trail), squeeze(lowMask)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + out + first),
                         _mm_shuffle_epi8(_mm_unpackhi_epi8(lead, trail), squeeze(highMask)));
        in += 16;
        out += first + kPairSqueeze.length[highMask];
    }
    return {in, out};
}

#define ZR_LATIN_AVX512 "avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt"

// The vectors of the blocks, loaded from memory: made from general
// registers, as the compiler would otherwise do in every block, they cost
// more than a short text's whole conversion.
struct alignas(64) LatinVectors {
    // For a block's first or second 32 bytes, the index that takes byte k
    // from the first byte of character k/2 (even k) or from its second (odd k).
    uint8_t first[64];
    uint8_t second[64];
    // The order of a block's bytes that unpacking in 16-byte lanes undoes:
    // the low halves of the lanes hold bytes 0-31, eight a lane, the high
    // halves bytes 32-63, so that leads unpacked with trails come out in
    // text order.
    uint8_t spread[64];
    uint8_t three[64];
    uint8_t leadMark[64];
    uint8_t trailKeep[64];  // 0xBF: the trail of a byte above ASCII, and no sign for the others
    uint8_t kept[64];       // the least of each pair that is kept: any lead, a trail from 0x80 (above ASCII)
};

constexpr LatinVectors makeLatinVectors() {
    LatinVectors t{};
    for (int k = 0; k < 64; ++k) {
        t.first[k] = static_cast<uint8_t>(k / 2 + (k % 2 ? 64 : 0));
        t.second[k] = static_cast<uint8_t>(32 + k / 2 + (k % 2 ? 64 : 0));
        t.spread[k] = static_cast<uint8_t>((k % 16 < 8 ? 0 : 32) + 8 * (k / 16) + k % 8);
        t.three[k] = 3;
        t.leadMark[k] = 0xC0;
        t.trailKeep[k] = 0xBF;
        t.kept[k] = k % 2 ? 0x80 : 0;
    }
    return t;
}

constexpr LatinVectors kLatinVectors = makeLatinVectors();

// The bits of a mask in spread order that stand for bytes 0-31.
constexpr uint64_t kSpreadFirstHalf = 0x00FF00FF00FF00FFull;

struct LatinConstants {
    __m512i first;
    __m512i second;
    __m512i spread;
    __m512i three;
    __m512i leadMark;
    __m512i trailKeep;
    __m512i kept;
    __m512i elsewhere;
};

[[gnu::target(ZR_LATIN_AVX512)]] inline LatinConstants latinConstants(const ByteToUtf8& table) {
    // Hidden from the compiler, which would otherwise make the splats from
    // general registers after all.
    const LatinVectors* vectors = &kLatinVectors;
    asm("" : "+r"(vectors));
    const LatinVectors& t = *vectors;
    // Signed, the bytes from 0x80 up to latinFrom (the table's others) are
    // the only ones below it; ASCII and lanes past the text (zero) are not.
    return {_mm512_load_si512(t.first),    _mm512_load_si512(t.second),    _mm512_load_si512(t.spread),
            _mm512_load_si512(t.three),    _mm512_load_si512(t.leadMark),  _mm512_load_si512(t.trailKeep),
            _mm512_load_si512(t.kept),     _mm512_set1_epi8(static_cast<char>(table.latinFrom))};
}

// The first byte of each character, 0xC0 | b >> 6 for those whose bit of
// `high` is set, the byte itself for the others.
[[gnu::target(ZR_LATIN_AVX512), gnu::always_inline]] inline __m512i latinLeads(__m512i v, __mmask64 high,
                                                                             const LatinConstants& k) {
    return _mm512_mask_mov_epi8(v, high, _mm512_ternarylogic_epi32(_mm512_srli_epi16(v, 6), k.three, k.leadMark, 0xEA));
}

// A block of 64 bytes as UTF-8, on the shortest path from its bytes to its
// stores (for blocks on their own): ASCII as itself, those whose bit of
// `high` is set as the two bytes of the characters of their numbers (the
// second is 0x80 | b & 0x3F, that is b & 0xBF). The UTF-8 of the first 32
// bytes is packed into the low end of `first` (32 bytes and one more a bit
// of the low half of `high`), that of the others into `second`.
[[gnu::target(ZR_LATIN_AVX512), gnu::always_inline]] inline void latinBlockAvx512(__m512i v, __mmask64 high,
                                                                                const LatinConstants& k,
                                                                                __m512i& first, __m512i& second) {
    const __m512i lead = latinLeads(v, high, k);
    const __m512i trail = _mm512_and_si512(v, k.trailKeep);
    constexpr uint64_t kLeads = 0x5555555555555555ull;
    first = _mm512_maskz_compress_epi8(_pdep_u64(high, ~kLeads) | kLeads, _mm512_permutex2var_epi8(lead, k.first, trail));
    second = _mm512_maskz_compress_epi8(_pdep_u64(high >> 32, ~kLeads) | kLeads,
                                        _mm512_permutex2var_epi8(lead, k.second, trail));
}

// The same for blocks in a row, in fewer and cheaper steps that take longer
// from bytes to stores: the bytes spread over the lanes, leads and trails
// unpacked, and what is kept told by a compare. Stores the block's UTF-8
// and returns where it ends.
[[gnu::target(ZR_LATIN_AVX512), gnu::always_inline]] inline uint8_t* storeLatinBlock(uint8_t* to, __m512i v,
                                                                                   const LatinConstants& k) {
    const __m512i spread = _mm512_maskz_permutexvar_epi8(~0ull, k.spread, v);
    const __mmask64 high = _mm512_movepi8_mask(spread);
    const __m512i lead = latinLeads(spread, high, k);
    const __m512i trail = _mm512_and_si512(spread, k.trailKeep);
    const __m512i low = _mm512_unpacklo_epi8(lead, trail);
    const __m512i upper = _mm512_unpackhi_epi8(lead, trail);
    const uint64_t highBits = _cvtmask64_u64(high);
    _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(_mm512_cmpge_epu8_mask(low, k.kept), low));
    _mm512_storeu_si512(to + 32 + _mm_popcnt_u64(highBits & kSpreadFirstHalf),
                        _mm512_maskz_compress_epi8(_mm512_cmpge_epu8_mask(upper, k.kept), upper));
    return to + 64 + _mm_popcnt_u64(highBits);
}

// Sixty-four bytes at a time: ASCII blocks stored as they are, the others
// as interleaved first and second bytes, packed. Four blocks go together,
// with one test for the table's other bytes and for all ASCII; near such a
// byte, blocks go one at a time. A byte from 0x80 below the table's Latin
// bytes ends its block early and goes by the table. Near the end of the text
// or of the room, blocks are stored exactly under masks; returns before the
// first character that does not fit.
[[gnu::target(ZR_LATIN_AVX512)]] Progress convertLatinAvx512(const ByteToUtf8& table, const uint8_t* bytes, size_t n,
                                                              uint8_t* destination, size_t capacity, Progress at,
                                                              bool& anySubstituted) {
    size_t in = at.in;
    size_t out = at.out;
    bool substituted = false;
    constexpr size_t kBlock = 64;
    constexpr size_t kRoom = 2 * kBlock;  // the longest output of a block
    const LatinConstants constants = latinConstants(table);
    for (;;) {
        // Four whole blocks while the longest output of four fits.
        while (n - in >= 4 * kBlock && capacity - out >= 4 * kRoom) {
            const __m512i v0 = _mm512_loadu_si512(bytes + in);
            const __m512i v1 = _mm512_loadu_si512(bytes + in + kBlock);
            const __m512i v2 = _mm512_loadu_si512(bytes + in + 2 * kBlock);
            const __m512i v3 = _mm512_loadu_si512(bytes + in + 3 * kBlock);
            const __m512i least = _mm512_min_epi8(_mm512_min_epi8(v0, v1), _mm512_min_epi8(v2, v3));
            uint8_t* to = destination + out;
            if (_mm512_movepi8_mask(least) == 0) {
                _mm512_storeu_si512(to, v0);
                _mm512_storeu_si512(to + kBlock, v1);
                _mm512_storeu_si512(to + 2 * kBlock, v2);
                _mm512_storeu_si512(to + 3 * kBlock, v3);
                to += 4 * kBlock;
            } else {
                if (_mm512_cmplt_epi8_mask(least, constants.elsewhere) != 0) break;
                to = storeLatinBlock(to, v0, constants);
                to = storeLatinBlock(to, v1, constants);
                to = storeLatinBlock(to, v2, constants);
                to = storeLatinBlock(to, v3, constants);
            }
            in += 4 * kBlock;
            out = static_cast<size_t>(to - destination);
        }
        // Whole blocks while the longest output of one fits, up to a byte
        // for the table.
        while (n - in >= kBlock && capacity - out >= kRoom) {
            const __m512i v = _mm512_loadu_si512(bytes + in);
            if (_mm512_cmplt_epi8_mask(v, constants.elsewhere) != 0) break;
            const __mmask64 high = _mm512_movepi8_mask(v);
            uint8_t* to = destination + out;
            if (high == 0) {
                _mm512_storeu_si512(to, v);
            } else {
                __m512i first, second;
                latinBlockAvx512(v, high, constants, first, second);
                _mm512_storeu_si512(to, first);
                _mm512_storeu_si512(to + 32 + _mm_popcnt_u32(static_cast<uint32_t>(high)), second);
            }
            in += kBlock;
            out += kBlock + static_cast<size_t>(_mm_popcnt_u64(high));
        }
        if (in == n) break;
        // A block cut short by a byte for the table, or by the end of the
        // text or of the room: stored exactly, under masks.
        const size_t left = n - in;
        const __mmask64 lanes = left >= kBlock ? ~0ull : _bzhi_u64(~0ull, static_cast<unsigned>(left));
        const __m512i v = _mm512_maskz_loadu_epi8(lanes, bytes + in);
        const __mmask64 other = _mm512_cmplt_epi8_mask(v, constants.elsewhere);
        const size_t take = other ? static_cast<size_t>(__builtin_ctzll(other)) : std::min(left, kBlock);
        const __mmask64 high = _bzhi_u64(_mm512_movepi8_mask(v), static_cast<unsigned>(take));
        const size_t first = std::min<size_t>(take, 32) + _mm_popcnt_u32(static_cast<uint32_t>(high));
        const size_t length = take + static_cast<size_t>(_mm_popcnt_u64(high));
        if (length > capacity - out) break;
        if (take > 0) {
            uint8_t* to = destination + out;
            __m512i firstBytes, secondBytes;
            latinBlockAvx512(v, high, constants, firstBytes, secondBytes);
            _mm512_mask_storeu_epi8(to, _bzhi_u64(~0ull, static_cast<unsigned>(first)), firstBytes);
            if (take > 32)
                _mm512_mask_storeu_epi8(to + first, _bzhi_u64(~0ull, static_cast<unsigned>(length - first)), secondBytes);
        }
        in += take;
        out += length;
        if (other == 0) continue;
        const uint8_t b = bytes[in];
        const size_t bLength = table.length[b];
        if (bLength > capacity - out) break;
        std::memcpy(destination + out, table.bytes[b], bLength);
        substituted |= table.substituted[b];
        out += bLength;
        ++in;
    }
    anySubstituted |= substituted;
    return {in, out};
}

// The UTF-8 length of text in such a table's encoding: a byte each, one more
// each above ASCII, and what the table's other bytes take beyond two.
[[gnu::target(ZR_LATIN_AVX512)]] size_t lengthLatinAvx512(const ByteToUtf8& table, const uint8_t* bytes, size_t n) {
    const __m512i elsewhere = _mm512_set1_epi8(static_cast<char>(table.latinFrom));  // as above
    size_t length = n;
    for (size_t i = 0; i < n; i += 64) {
        const size_t left = n - i;
        const __mmask64 lanes = left >= 64 ? ~0ull : _bzhi_u64(~0ull, static_cast<unsigned>(left));
        const __m512i v = _mm512_maskz_loadu_epi8(lanes, bytes + i);
        length += static_cast<size_t>(_mm_popcnt_u64(_mm512_movepi8_mask(v)));
        for (__mmask64 other = _mm512_cmplt_epi8_mask(v, elsewhere); other;
             other &= other - 1) {
            length += table.length[bytes[i + static_cast<size_t>(__builtin_ctzll(other))]];
            length -= 2;
        }
    }
    return length;
}

// The table of a single-byte encoding, made on first use; null when ICU
// does not give one character a byte. Once made, a table is found with one
// load: the pointer, or kNoTable.
const ByteToUtf8 kNoTable{};

std::atomic<const ByteToUtf8*> madeTables[kEncodingCount];

[[gnu::noinline, gnu::cold]] const ByteToUtf8* makeTable(const Encoding& source) {
    static std::mutex making;
    std::lock_guard lock(making);
    const ByteToUtf8* table = madeTables[source.slot].load(std::memory_order_relaxed);
    if (!table) {
        auto* made = new ByteToUtf8(buildTable(source, *findEncoding(20)));  // kept for the process
        table = made->usable ? made : &kNoTable;
        if (table != made) delete made;
        madeTables[source.slot].store(table, std::memory_order_release);
    }
    return table;
}

inline const ByteToUtf8* tableOf(const Encoding& source) {
    const ByteToUtf8* table = madeTables[source.slot].load(std::memory_order_acquire);
    if (!table) table = makeTable(source);
    return table == &kNoTable ? nullptr : table;
}

bool tableApplies(const Encoding& source, const Encoding& target) {
    return source.form == EncodingForm::SingleByte && target.form == EncodingForm::Utf8;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Converts through the table from `done` on, into at most `capacity` bytes,
// whole characters only. Where the encoding keeps ASCII and the 16-byte block
// converter is in use, it goes first. Then, while there is room for the
// longest output of eight bytes, the text goes a word at a time: the word is stored as it is,
// which is right up to its first byte above ASCII; that byte goes by the
// table with one four-byte store, and the next word starts after it. The
// exact loop takes what is left, up to the first character that does not fit.
Conversion convertByWords(const ByteToUtf8& table, bool asciiKept, const uint8_t* bytes, size_t n,
                          uint8_t* destination, size_t capacity, Progress done, bool substituted) {
    Conversion result;
    size_t in = done.in;
    size_t out = done.out;
    if (asciiKept) {
        const bool blocks = table.latinTop() && blockPath == ByteBlockPath::Ssse3;
        while (n - in >= 8 && capacity - out >= 32) {
            if (blocks && n - in >= 16) {
                done = convertLatinBlocks(table, bytes, n, destination, capacity, {in, out});
                in = done.in;
                out = done.out;
                if (n - in < 16 || capacity - out < 32) continue;
                // A byte for the table in the next block: it and the bytes
                // up to it go by the word loop.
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

// Converts through the table into at most `capacity` bytes, whole characters
// only: by 64-byte blocks where the machine has them and the table's upper
// bytes are Latin, the rest (or all) by the word and exact loops.
inline Conversion convertByTable(const ByteToUtf8& table, bool asciiKept, const uint8_t* bytes, size_t n,
                                 uint8_t* destination, size_t capacity) {
    bool substituted = false;
    if (asciiKept && table.latinTop() && blockPath == ByteBlockPath::Avx512) {
        Progress done = convertLatinAvx512(table, bytes, n, destination, capacity, {}, substituted);
        if (done.in < n) return convertByWords(table, asciiKept, bytes, n, destination, capacity, done, substituted);
        Conversion result;
        result.written = done.out;
        result.consumed = n;
        if (substituted) result.outcome = ZRNLS_OUTCOME_UNREPRESENTABLE;
        return result;
    }
    return convertByWords(table, asciiKept, bytes, n, destination, capacity, {}, false);
}

// The same count of bytes: every byte one, and for those above ASCII what
// their characters take more.
size_t lengthByTable(const ByteToUtf8& table, bool asciiKept, const uint8_t* bytes, size_t n) {
    if (asciiKept && table.latinTop() && blockPath == ByteBlockPath::Avx512) return lengthLatinAvx512(table, bytes, n);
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

bool apart(const uint8_t* bytes, size_t n, const uint8_t* destination, size_t capacity) {
    auto from = reinterpret_cast<uintptr_t>(bytes);
    auto to = reinterpret_cast<uintptr_t>(destination);
    return from + n <= to || to + capacity <= from;
}

}  // namespace

ByteBlockPath bestByteBlockPath() {
    for (ByteBlockPath path : {ByteBlockPath::Avx512, ByteBlockPath::Ssse3})
        if (machineHas(path)) return path;
    return ByteBlockPath::Words;
}

bool machineHas(ByteBlockPath path) {
    __builtin_cpu_init();
    switch (path) {
    case ByteBlockPath::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("popcnt");
    case ByteBlockPath::Ssse3:
        return __builtin_cpu_supports("ssse3");
    case ByteBlockPath::Words:
        return true;
    }
    return false;
}

bool chooseByteBlockPath(ByteBlockPath path) {
    if (!machineHas(path)) return false;
    blockPath = path;
    return true;
}

ByteBlockPath byteBlockPath() {
    return blockPath;
}

namespace {

// Every conversion but that of single-byte text by its table into a buffer
// apart from it: kept out of the table's road, which then needs no frame
// for the vectors below. `table` is the source's table into the target when
// there is one; the text then shares its buffer with the output.
[[gnu::noinline]] Conversion convertOtherwise(const Encoding& source, const Encoding& target, const ByteToUtf8* table,
                                              const uint8_t* bytes, size_t n, uint8_t* destination, size_t capacity,
                                              bool stream) {
    if (table) {
        const std::vector<uint8_t> copy(bytes, bytes + n);
        return convertByTable(*table, asciiIsItself(source), copy.data(), n, destination, capacity);
    }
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

}  // namespace

Conversion convert(const Encoding& source, const Encoding& target, const uint8_t* bytes, size_t n,
                   uint8_t* destination, size_t capacity, bool stream) {
    // Single-byte text into UTF-8 goes by its table, ASCII and all. The
    // table writes ahead of what it has read, so text that shares its buffer
    // with the output is read from a copy (in convertOtherwise).
    const ByteToUtf8* table = tableApplies(source, target) ? tableOf(source) : nullptr;
    if (table && apart(bytes, n, destination, capacity))
        return convertByTable(*table, asciiIsItself(source), bytes, n, destination, capacity);
    return convertOtherwise(source, target, table, bytes, n, destination, capacity, stream);
}

bool convertedLength(const Encoding& source, const Encoding& target, const uint8_t* bytes,
                     size_t n, size_t& length) {
    if (tableApplies(source, target)) {
        if (const ByteToUtf8* table = tableOf(source)) {
            length = lengthByTable(*table, asciiIsItself(source), bytes, n);
            return true;
        }
    }
    if (asciiIsItself(source) && asciiIsItself(target) && allAscii(bytes, n)) {
        length = n;
        return true;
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
