/*
 * Finds where characters start by one of three ways that the constructor picks from the encoding's
 * form: arithmetic on a fixed unit width, a walk from the first byte for UTF-8, or a table of
 * starts made by decoding the whole text. The queries test width_ first, then utf8_, and otherwise
 * read the table. The object holds a reference to the encoding and the caller's own text pointer,
 * so both must outlive it. If decoding fails the table stays empty, so ok() must be checked before
 * any query.
 */
#include "nls/char_boundaries.h"

#include <algorithm>

#include "nls/conversion.h"

namespace zrhost {
namespace {

// Length of the UTF-8 character at p: a well-formed sequence, a maximal
// ill-formed part, or the incomplete rest of the text.
int64_t utf8Length(const uint8_t* p, int64_t available) {
    // Reads a byte at once, so callers must pass at least one available byte.
    uint8_t lead = p[0];
    if (lead < 0x80) return 1;
    int need;
    // These bounds hold for the second byte alone: 0xE0 and 0xF0 raise the low one to shut out
    // overlong forms, 0xED lowers the high one to shut out surrogates, and 0xF4 lowers it to stop
    // at U+10FFFF.
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead == 0xE0) {
        need = 2;
        low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        need = 2;
    } else if (lead == 0xED) {
        need = 2;
        high = 0x9F;
    } else if (lead == 0xF0) {
        need = 3;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        need = 3;
    } else if (lead == 0xF4) {
        need = 3;
        high = 0x8F;
    } else {
        return 1;
    }
    int64_t i = 1;
    for (; i <= need && i < available; ++i) {
        // The offending byte is left to start the next character: E2 82 41 gives 2 here, and 41 is
        // then read by itself.
        if (p[i] < low || p[i] > high) return i;
        low = 0x80;
        high = 0xBF;
    }
    return i;
}

uint16_t unitAt(const uint8_t* p, bool bigEndian) {
    return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

}  // namespace

CharBoundaries::CharBoundaries(const Encoding& encoding, const uint8_t* text, int64_t bytes)
    : encoding_(encoding), text_(text), length_(bytes > 0 ? bytes : 0) {
    switch (encoding.form) {
    case EncodingForm::SingleByte:
    case EncodingForm::Utf16BE:
    case EncodingForm::Utf16LE:
    case EncodingForm::Utf32BE:
    case EncodingForm::Utf32LE:
        width_ = encoding.unitWidth();
        return;
    case EncodingForm::Utf8:
        utf8_ = true;  // walked on demand: no table for long texts
        return;
    case EncodingForm::MultiByte: {
        Decoded decoded;
        if (!decodeWithOffsets(encoding, text, static_cast<size_t>(length_), true, decoded)) {
            ok_ = false;
            return;
        }
        // Offsets come one per UTF-16 unit, and units of the same character repeat theirs; 0, 1,
        // 1, 3 becomes 0, 1, 3.
        for (int32_t offset : decoded.offsets)
            if (starts_.empty() || offset > starts_.back()) starts_.push_back(offset);
        if (length_ > 0 && (starts_.empty() || starts_.front() != 0)) starts_.insert(starts_.begin(), 0);
        break;
    }
    }
    // The closing length makes count() the size less one, and an empty text gives a table of just
    // 0, so zero characters.
    starts_.push_back(length_);
}

int64_t CharBoundaries::nextStart(int64_t at) const {
    return at + utf8Length(text_ + at, length_ - at);
}

int64_t CharBoundaries::count() const {
    // Rounds up, so an incomplete last unit counts: 5 bytes of UTF-16 are 3 characters.
    if (width_) return (length_ + width_ - 1) / width_;
    if (utf8_) {
        int64_t n = 0;
        for (int64_t at = 0; at < length_; at = nextStart(at)) ++n;
        return n;
    }
    return static_cast<int64_t>(starts_.size()) - 1;
}

int64_t CharBoundaries::start(int64_t index) const {
    if (index <= 0) return 0;
    if (width_) return index >= count() ? length_ : index * width_;
    if (utf8_) {
        int64_t at = 0;
        for (; index > 0 && at < length_; --index) at = nextStart(at);
        return at;
    }
    if (index >= count()) return length_;
    return starts_[static_cast<size_t>(index)];
}

int64_t CharBoundaries::indexAt(int64_t offset) const {
    if (width_) return offset / width_;
    if (utf8_) {
        if (length_ == 0) return 0;
        int64_t index = 0;
        for (int64_t at = nextStart(0); at <= offset && at < length_; at = nextStart(at)) ++index;
        return index;
    }
    // Finds the first start beyond the offset; the entry before it holds the byte. With starts 0,
    // 1, 3, offset 2 gives index 1.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<int64_t>(it - starts_.begin()) - 1;
}

bool CharBoundaries::splitsPair(int64_t offset) const {
    if (!encoding_.isUtf16() || offset < 2 || offset + 2 > length_) return false;
    uint16_t before = unitAt(text_ + offset - 2, encoding_.bigEndian());
    uint16_t after = unitAt(text_ + offset, encoding_.bigEndian());
    return before >= 0xD800 && before < 0xDC00 && after >= 0xDC00 && after < 0xE000;
}

int64_t CharBoundaries::boundaryWithin(int64_t bytes) const {
    if (bytes >= length_) return length_;
    if (bytes <= 0) return 0;
    int64_t at;
    if (width_) {
        at = bytes / width_ * width_;
    } else if (utf8_) {
        at = 0;
        // The early return leaves bytes below length_, so next is still inside the text whenever
        // nextStart reads from it.
        for (int64_t next = nextStart(0); next <= bytes; next = nextStart(next)) at = next;
    } else {
        at = starts_[static_cast<size_t>(indexAt(bytes))];
    }
    return splitsPair(at) ? at - 2 : at;
}

}  // namespace zrhost
