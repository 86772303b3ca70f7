/*
 * Expands a printf-style UTF-16 format by walking it once, copying plain units and handing each %
 * to a directive parser. The parser fills a Directive, then a printing method takes the matching
 * argument from the object's own va_list and appends to out_. Numbers go through snprintf with a
 * rebuilt narrow format, while characters and texts are padded here. Arguments are consumed
 * strictly in the order of the directives, so the type each method reads must match what the
 * caller passed, or the later ones are misread.
 */
#include "format/format_text.h"

#include <cstdio>
#include <string>

namespace zrhost {
namespace {

enum class Length { None, Char, Short, Long, LongLong, LongDouble };

struct Directive {
    // Kept as narrow characters so that spec() can paste them straight into an snprintf format.
    std::string flags;
    int width = -1;      // -1: none
    int precision = -1;  // -1: none
    Length length = Length::None;
    bool narrowText = false;  // h on c and s
};

class Formatter {
public:
    Formatter(const char16_t* format, size_t units, va_list args)
        : f_(format), n_(units) {
        // Works on a copy, which the destructor ends, so the caller's va_list is not advanced by
        // the formatting.
        va_copy(args_, args);
    }
    ~Formatter() { va_end(args_); }
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    std::u16string run() {
        while (i_ < n_) {
            char16_t u = f_[i_];
            if (u != u'%') {
                out_ += u;
                ++i_;
                continue;
            }
            size_t start = i_++;
            // On failure i_ already stands after the units that were parsed, so the copy runs from
            // the % up to there: "%5n" comes out as "%5n".
            if (!directive()) out_.append(f_ + start, i_ - start);
        }
        // The text is moved out, so a Formatter is good for one run.
        return std::move(out_);
    }

private:
    bool more() const { return i_ < n_; }
    // Gives NUL past the end, so the parser can look ahead without checking bounds first.
    char16_t peek(size_t ahead = 0) const { return i_ + ahead < n_ ? f_[i_ + ahead] : u'\0'; }

    int number() {
        int v = 0;
        while (more() && peek() >= u'0' && peek() <= u'9') {
            // Growth stops once v has six digits, which keeps it from overflowing, but further
            // digits are still consumed: "1234567" gives 123456.
            if (v < 100000) v = v * 10 + (peek() - u'0');
            ++i_;
        }
        return v;
    }

    // Parses and prints one directive after its %; false when it is not one
    // that is printed (the caller copies its text).
    bool directive() {
        Directive d;
        while (more()) {
            char16_t u = peek();
            if (u == u'-' || u == u'+' || u == u' ' || u == u'0' || u == u'#') {
                d.flags += static_cast<char>(u);
                ++i_;
            } else {
                break;
            }
        }
        if (peek() == u'*') {
            ++i_;
            int w = va_arg(args_, int);
            // A negative * width means left alignment with its absolute value, so -8 becomes the
            // flag - and width 8. INT32_MIN has no positive counterpart in an int, hence the clamp
            // to INT32_MAX.
            if (w < 0) {
                d.flags += '-';
                w = w == INT32_MIN ? INT32_MAX : -w;
            }
            d.width = w;
        } else if (peek() >= u'0' && peek() <= u'9') {
            d.width = number();
        }
        if (peek() == u'.') {
            ++i_;
            if (peek() == u'*') {
                ++i_;
                int p = va_arg(args_, int);
                // A negative * precision counts as none given.
                d.precision = p < 0 ? -1 : p;
            } else {
                // A dot without digits gives precision 0, not -1, because number() starts from 0.
                d.precision = number();
            }
        }
        lengthModifier(d);
        // The format ended inside the directive, as in "%-5"; its text is then copied like that of
        // an unknown one.
        if (!more()) return false;
        // Consumed before the switch, so an unknown conversion letter is part of the text that
        // run() copies.
        char16_t conversion = f_[i_++];
        switch (conversion) {
        case u'%': out_ += u'%'; return true;
        case u'd': case u'i': integer(d, static_cast<char>(conversion), true); return true;
        case u'u': case u'o': case u'x': case u'X':
            integer(d, static_cast<char>(conversion), false);
            return true;
        case u'c': unit(d, d.narrowText); return true;
        case u'C': unit(d, true); return true;
        case u's': text(d, d.narrowText); return true;
        case u'S': text(d, true); return true;
        case u'p': pointer(d); return true;
        case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A':
            floating(d, static_cast<char>(conversion));
            return true;
        default: return false;
        }
    }

    void lengthModifier(Directive& d) {
        switch (peek()) {
        case u'h':
            ++i_;
            // Set for h and hh alike; only c and s look at it, the integer conversions go by
            // length.
            d.narrowText = true;
            if (peek() == u'h') {
                ++i_;
                d.length = Length::Char;
            } else {
                d.length = Length::Short;
            }
            break;
        case u'l':
            ++i_;
            if (peek() == u'l') {
                ++i_;
                d.length = Length::LongLong;
            } else {
                // Long is not tested in integer(), so l reads 32 bits just as no length does.
                d.length = Length::Long;
            }
            break;
        case u'L': ++i_; d.length = Length::LongDouble; break;
        case u'q': case u'j': case u'z': case u't': ++i_; d.length = Length::LongLong; break;
        case u'w': ++i_; d.length = Length::Long; break;
        case u'I':
            if (peek(1) == u'6' && peek(2) == u'4') {
                i_ += 3;
                d.length = Length::LongLong;
            } else if (peek(1) == u'3' && peek(2) == u'2') {
                i_ += 3;
                d.length = Length::Long;
            } else {
                ++i_;
                d.length = Length::LongLong;
            }
            break;
        default: break;
        }
    }

    // Rebuilds a directive for snprintf: flags "-", width 8, precision 3, length "ll" and
    // conversion d give "%-8.3lld". A width or precision of -1 is left out.
    std::string spec(const Directive& d, const char* length, char conversion) const {
        std::string s(1, '%');
        s += d.flags;
        if (d.width >= 0) s += std::to_string(d.width);
        if (d.precision >= 0) s.append(1, '.').append(std::to_string(d.precision));
        return s + length + conversion;
    }

    template <typename T>
    void print(const std::string& format, T value) {
        // The first call only measures. The buffer gets one byte more for the NUL that the second
        // call writes, and the resize drops it again. An error or an empty result appends nothing.
        int n = std::snprintf(nullptr, 0, format.c_str(), value);
        if (n <= 0) return;
        std::string s(static_cast<size_t>(n) + 1, '\0');
        std::snprintf(s.data(), s.size(), format.c_str(), value);
        s.resize(static_cast<size_t>(n));
        for (char c : s) out_ += static_cast<char16_t>(static_cast<unsigned char>(c));
    }

    void integer(const Directive& d, char conversion, bool isSigned) {
        // Always "ll", because every value is widened to 64 bits before printing; narrowing
        // happens in the casts below, not in snprintf.
        const std::string format = spec(d, "ll", conversion);
        if (d.length == Length::LongLong) {
            if (isSigned)
                print(format, va_arg(args_, long long));
            else
                print(format, va_arg(args_, unsigned long long));
            return;
        }
        // Arguments narrower than int arrive promoted, so a whole int is taken and then cut. With
        // hh, 0x1FF prints as -1 for d and as 255 for u.
        unsigned int raw = va_arg(args_, unsigned int);
        if (isSigned) {
            long long v = d.length == Length::Char    ? static_cast<signed char>(raw)
                          : d.length == Length::Short ? static_cast<short>(raw)
                                                      : static_cast<int>(raw);
            print(format, v);
        } else {
            unsigned long long v = d.length == Length::Char    ? static_cast<unsigned char>(raw)
                                   : d.length == Length::Short ? static_cast<unsigned short>(raw)
                                                               : raw;
            print(format, v);
        }
    }

    // Pads with spaces only, counting UTF-16 units: "ab" with width 5 gets three spaces in front,
    // or behind with the flag -. A longer body is never cut.
    void padded(const std::u16string& body, const Directive& d) {
        size_t width = d.width > 0 ? static_cast<size_t>(d.width) : 0;
        size_t pad = body.size() < width ? width - body.size() : 0;
        bool left = d.flags.find('-') != std::string::npos;
        if (!left) out_.append(pad, u' ');
        out_ += body;
        if (left) out_.append(pad, u' ');
    }

    void unit(const Directive& d, bool narrow) {
        unsigned int raw = va_arg(args_, unsigned int);
        char16_t u = narrow ? static_cast<char16_t>(raw & 0xFF) : static_cast<char16_t>(raw);
        padded(std::u16string(1, u), d);
    }

    void text(const Directive& d, bool narrow) {
        std::u16string body;
        // The limit is tested before the unit is read, so a text given with a precision needs no
        // terminator within that length.
        const size_t limit = d.precision >= 0 ? static_cast<size_t>(d.precision) : SIZE_MAX;
        if (narrow) {
            const char* s = va_arg(args_, const char*);
            if (!s) s = "(null)";
            for (size_t k = 0; k < limit && s[k]; ++k)
                body += static_cast<char16_t>(static_cast<unsigned char>(s[k]));
        } else {
            const char16_t* s = va_arg(args_, const char16_t*);
            // The substitute obeys the precision as well: a null text under "%.3s" prints "(nu".
            if (!s) s = u"(null)";
            for (size_t k = 0; k < limit && s[k]; ++k) body += s[k];
        }
        padded(body, d);
    }

    void pointer(const Directive& d) {
        auto value = reinterpret_cast<uintptr_t>(va_arg(args_, void*));
        // A fresh directive keeps only the width and left alignment. Precision 16 supplies the
        // leading zeros, so 0x1F prints as 000000000000001F.
        Directive p;
        p.width = d.width;
        if (d.flags.find('-') != std::string::npos) p.flags.assign(1, '-');
        p.precision = 16;
        print(spec(p, "ll", 'X'), static_cast<unsigned long long>(value));
    }

    void floating(const Directive& d, char conversion) {
        if (d.length == Length::LongDouble)
            print(spec(d, "L", conversion), va_arg(args_, long double));
        else
            print(spec(d, "", conversion), va_arg(args_, double));
    }

    const char16_t* f_;
    size_t n_;
    size_t i_ = 0;
    va_list args_;
    std::u16string out_;
};

}  // namespace

std::u16string formatText(const char16_t* format, int32_t formatLength, va_list args) {
    if (!format) return {};
    size_t units = 0;
    // A counted format may contain NUL units, which are copied like any other text; only an
    // uncounted one is scanned for its end.
    if (formatLength > 0)
        units = static_cast<size_t>(formatLength);
    else
        while (format[units]) ++units;
    return Formatter(format, units, args).run();
}

}  // namespace zrhost
