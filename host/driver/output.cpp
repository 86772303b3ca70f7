/*
 * Gathers output in memory, writes it to a descriptor in large pieces and spells ASCII text in a
 * chosen encoding. Output::write only appends; flush is where bytes reach the descriptor, and its
 * first error sticks. AsciiBytes encodes the ASCII characters once when built, and put and number
 * then copy the stored bytes into an Output.
 */
#include "driver/output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

#include "nls/conversion.h"

namespace zrhost {

Output::Output(int fd) : fd_(fd), buffer_(2 * kFlushAt) {}

Output::~Output() { flush(); }

void Output::write(const char* data, size_t n) {
    if (used_ + n > buffer_.size()) buffer_.resize(std::max(buffer_.size() * 2, used_ + n));
    std::memcpy(buffer_.data() + used_, data, n);
    used_ += n;
}

bool Output::flush() {
    const char* p = buffer_.data();
    size_t left = used_;
    // Emptied before the loop, so bytes that a failing descriptor refuses are dropped and do not
    // pile up in the buffer.
    used_ = 0;
    while (left > 0 && error_ == 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO marks the failure and ends the loop.
            error_ = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (buffer_.size() > 2 * kFlushAt) {
        // A long line made the buffer grow: give the memory back.
        std::vector<char>(2 * kFlushAt).swap(buffer_);
    }
    return error_ == 0;
}

AsciiBytes::AsciiBytes(int32_t cei) {
    for (size_t c = 0; c < 128; ++c) {
        char16_t unit = static_cast<char16_t>(c);
        bool ok = false;
        std::string bytes = encode(cei, std::u16string_view(&unit, 1), &ok);
        if (!ok || bytes.empty() || bytes.size() > 4) {
            // No form of its own: the character is left out.
            identity_ = false;
            continue;
        }
        std::memcpy(bytes_[c].data(), bytes.data(), bytes.size());
        // A length left at 0 makes put write nothing for that character.
        length_[c] = static_cast<uint8_t>(bytes.size());
        if (bytes.size() != 1 || static_cast<unsigned char>(bytes[0]) != c) identity_ = false;
    }
}

void AsciiBytes::put(Output& out, std::string_view ascii) const {
    if (identity_) {
        out.write(ascii);
        return;
    }
    for (char c : ascii) put(out, c);
}

void AsciiBytes::number(Output& out, int64_t value) const {
    // The longest value, -9223372036854775808, takes 20 characters.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    put(out, std::string_view(digits, ec == std::errc() ? static_cast<size_t>(end - digits) : 0));
}

}  // namespace zrhost
