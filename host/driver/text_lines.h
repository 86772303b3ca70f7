// Input for the driver: the encodings by name or index, and a reader that
// streams one file or standard input in blocks and hands out one line at a
// time, split on the newline of an encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zrhost {

// The encoding index for a name ("UTF-8", "ISO-8859-1", ...) or an index.
std::optional<int32_t> encodingByName(const std::string& name);

// One line of the input: its bytes without the newline, and whether a newline
// ended it (only the last line of an input can lack one). The bytes stay
// valid until the next call of the reader.
struct TextLine {
    const char* data = nullptr;
    size_t size = 0;
    bool ended = false;
};

// Reads a file descriptor in blocks; the buffer grows only to hold a line
// longer than a block, so memory does not grow with the input.
class LineReader {
public:
    static constexpr size_t kBlock = 256 * 1024;

    // newline: the bytes of the newline in the input's encoding; unitWidth:
    // the bytes of one code unit (a newline starts only on a unit boundary).
    LineReader(std::string newline, size_t unitWidth);

    // Starts reading fd (not closed by the reader) from its current position.
    void start(int fd);
    // The next line; false at the end of the input or on a read error
    // (then error() is the errno).
    bool next(TextLine& line);
    int error() const { return error_; }
    // Called before every read that may wait for input (to flush output, so
    // that a reader on a pipe or terminal sees each result in time).
    void beforeRead(void (*hook)(void*), void* arg) {
        hook_ = hook;
        hookArg_ = arg;
    }

private:
    // Reads more after end_; false at the end of the input or on an error.
    bool fill();
    // Where the newline starts in [from, end_) on a unit boundary counted from
    // begin_; npos when there is none.
    size_t findNewline(size_t from) const;

    std::string newline_;
    size_t unitWidth_;
    std::vector<char> buffer_;
    int fd_ = -1;
    size_t begin_ = 0;    // start of the unread line
    size_t end_ = 0;      // end of the bytes read
    size_t scanned_ = 0;  // bytes after begin_ already searched for a newline
    bool atEnd_ = true;
    int error_ = 0;
    void (*hook_)(void*) = nullptr;
    void* hookArg_ = nullptr;
};

}  // namespace zrhost
