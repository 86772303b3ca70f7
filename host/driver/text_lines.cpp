/*
 * Turns encoding names into their numbers and splits the bytes of a descriptor into lines at a
 * newline of one or more bytes. After start(), each next() looks for a newline between begin_ and
 * end_, and calls fill() for more bytes when there is none. Lines are handed out as views into the
 * buffer, which the next fill() may move or reallocate.
 */
#include "driver/text_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "nls/encodings.h"

namespace zrhost {
namespace {

// Keeps letters and digits only, in lower case, so "UTF-8" and "utf_8" compare equal.
std::string normalized(const std::string& name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<int32_t> encodingByName(const std::string& name) {
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        int32_t cei = 0;
        auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), cei);
        // A number is accepted only if it fits int32_t and belongs to a known encoding.
        if (ec == std::errc() && end == name.data() + name.size() && findEncoding(cei)) return cei;
        return std::nullopt;
    }
    std::string wanted = normalized(name);
    if (wanted.empty()) return std::nullopt;
    for (const Encoding& e : encodings())
        if (normalized(e.converter) == wanted) return e.cei;
    // Short names come after the table, so a converter of the same name goes first.
    if (wanted == "latin1") return 29;
    if (wanted == "utf16") return 25;
    return std::nullopt;
}

LineReader::LineReader(std::string newline, size_t unitWidth)
    : newline_(std::move(newline)), unitWidth_(unitWidth ? unitWidth : 1), buffer_(kBlock) {}

void LineReader::start(int fd) {
    fd_ = fd;
    begin_ = end_ = scanned_ = 0;
    atEnd_ = false;
    error_ = 0;
}

bool LineReader::fill() {
    if (atEnd_) return false;
    if (begin_ > 0) {
        // Keep the unread line at the front.
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        // scanned_ counts from begin_, so it stays right after the move.
        begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
    if (hook_) hook_(hookArg_);
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n > 0) {
            end_ += static_cast<size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error_ = errno;
        // Set for errors as well as the end of input; only error_ tells them apart.
        atEnd_ = true;
        return false;
    }
}

size_t LineReader::findNewline(size_t from) const {
    const char* base = buffer_.data();
    const size_t width = newline_.size();
    while (from + width <= end_) {
        // Searches just the places where a whole newline still fits: with 10 bytes and a width of
        // 2, places 0 to 8.
        const void* hit = std::memchr(base + from, newline_[0], end_ - from - width + 1);
        if (!hit) return std::string::npos;
        size_t at = static_cast<size_t>(static_cast<const char*>(hit) - base);
        // The hit must lie on a unit boundary. In big-endian UTF-16 the bytes 01 00 0A 00 contain
        // 00 0A at place 1, but that straddles two characters and is no newline.
        if ((at - begin_) % unitWidth_ == 0 && std::memcmp(base + at + 1, newline_.data() + 1, width - 1) == 0)
            return at;
        from = at + 1;
    }
    return std::string::npos;
}

bool LineReader::next(TextLine& line) {
    if (newline_.empty()) return false;
    for (;;) {
        size_t at = findNewline(begin_ + scanned_);
        if (at != std::string::npos) {
            line = {buffer_.data() + begin_, at - begin_, true};
            begin_ = at + newline_.size();
            scanned_ = 0;
            return true;
        }
        // Search again from where a newline could still start.
        size_t pending = end_ - begin_;
        // With 7 bytes pending and a newline of 2, the search resumes at 6, since the last byte
        // may be its first half.
        scanned_ = pending >= newline_.size() ? pending - newline_.size() + 1 : 0;
        if (!fill()) {
            // No bytes left means no further line; otherwise the rest is a last line with ended
            // set to false.
            if (begin_ == end_) return false;
            line = {buffer_.data() + begin_, end_ - begin_, false};
            begin_ = end_;
            scanned_ = 0;
            return true;
        }
    }
}

}  // namespace zrhost
