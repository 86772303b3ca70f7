// The driver's output: bytes gathered into lines and written to a file
// descriptor in large pieces, and the ASCII characters of the driver's own
// text (numbers, separators, newline) as bytes of the output's encoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zrhost {

class Output {
public:
    static constexpr size_t kFlushAt = 64 * 1024;

    explicit Output(int fd);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(const char* data, size_t n);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
    // Where the next byte goes; rewind(mark()) drops what was written since.
    size_t mark() const { return used_; }
    void rewind(size_t mark) { used_ = mark < used_ ? mark : used_; }
    // Ends an output line: writes the buffer out once it holds enough.
    void endLine() {
        if (used_ >= kFlushAt) flush();
    }
    // Writes out everything buffered; false (and error() the errno) when the
    // descriptor refuses it. After an error nothing more is written.
    bool flush();
    int error() const { return error_; }
    // flush() for callbacks.
    static void flushHook(void* output) { static_cast<Output*>(output)->flush(); }

private:
    int fd_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    int error_ = 0;
};

// The bytes of each ASCII character in one encoding.
class AsciiBytes {
public:
    explicit AsciiBytes(int32_t cei);

    void put(Output& out, char c) const {
        auto i = static_cast<unsigned char>(c) & 0x7F;
        out.write(bytes_[i].data(), length_[i]);
    }
    void put(Output& out, std::string_view ascii) const;
    void number(Output& out, int64_t value) const;

private:
    std::array<std::array<char, 4>, 128> bytes_{};
    std::array<uint8_t, 128> length_{};
    bool identity_ = true;  // every ASCII character is its own byte
};

}  // namespace zrhost
