// Differential runs of text between encodings: random text that two
// encodings of the stand-in table can both hold is assigned, transcoded,
// stripped, joined and stored into descriptors through the operation table,
// into VARCHAR and CHAR targets (adaptive or not) of small declared lengths,
// and read back. Every result must be what ICU itself makes of the same
// text: its conversion, cut after the whole characters that the target
// declares and that its bytes hold (never half a character or a surrogate
// pair, and nothing written after the first cut), a CHAR padded with blanks
// of its encoding. LIKE of raw bytes without wildcards must agree with
// equality. After every call every string is valid (slot 0).
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <csetjmp>
#include <cstring>

#include "fuzz_harness.h"
#include "hx3/descriptor.h"
#include "nls/encodings.h"

namespace zrfuzz {
namespace {

// ICU's own conversion: the reference.
class Icu {
public:
    explicit Icu(int32_t cei) {
        UErrorCode error = U_ZERO_ERROR;
        converter_ = ucnv_open(zrhost::findEncoding(cei)->converter, &error);
        require(U_SUCCESS(error), "ICU opens the converter", cei);
        error = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
        error = U_ZERO_ERROR;
        ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    }
    ~Icu() { ucnv_close(converter_); }
    Icu(const Icu&) = delete;
    Icu& operator=(const Icu&) = delete;

    // False when a character has no bytes of its own in the encoding.
    bool encode(std::u16string_view text, std::string& out) {
        ucnv_reset(converter_);
        out.assign(4 * text.size() + 8, '\0');
        UErrorCode error = U_ZERO_ERROR;
        int32_t n = ucnv_fromUChars(converter_, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                    static_cast<int32_t>(text.size()), &error);
        if (U_FAILURE(error)) return false;
        out.resize(static_cast<size_t>(n));
        return true;
    }
    bool decode(std::string_view bytes, std::u16string& out) {
        ucnv_reset(converter_);
        out.assign(2 * bytes.size() + 8, u'\0');
        UErrorCode error = U_ZERO_ERROR;
        int32_t n = ucnv_toUChars(converter_, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                  static_cast<int32_t>(bytes.size()), &error);
        if (U_FAILURE(error)) return false;
        out.resize(static_cast<size_t>(n));
        return true;
    }
    std::string bytes(std::u16string_view text) {
        std::string out;
        require(encode(text, out), "the text was chosen to be representable");
        return out;
    }

private:
    UConverter* converter_ = nullptr;
};

// Characters the input draws from besides ASCII: accented, other scripts,
// wide, blank-like and supplementary ones.
constexpr char32_t kPool[] = {
    U' ',     U'a',     U'Z',     U'%',     U'_',     U'\u00E9', U'\u00DF', U'\u00FF', U'\u20AC', U'\u0416',
    U'\u03B1', U'\u65E5', U'\u672C', U'\u30A2', U'\uD55C', U'\u3000', U'\u2020', U'\u2000', U'\u00A0', U'\uFFFD',
    U'\U0001F600', U'\U00020000', U'\U00010400', U'\U0010FFFD', U'\u0178', U'\u00A5', U'\u4E00', U'\u0041',
};

// A character that both encodings hold as themselves: ICU writes it and
// reads it back unchanged in each.
bool heldByBoth(Icu& a, Icu& b, const std::u16string& ch) {
    for (Icu* icu : {&a, &b}) {
        std::string bytes;
        std::u16string back;
        if (!icu->encode(ch, bytes) || !icu->decode(bytes, back) || back != ch) return false;
    }
    return true;
}

std::u16string unitsOf(char32_t c) {
    std::u16string out;
    if (c > 0xFFFF) {
        out += static_cast<char16_t>(U16_LEAD(c));
        out += static_cast<char16_t>(U16_TRAIL(c));
    } else {
        out += static_cast<char16_t>(c);
    }
    return out;
}

// A text of up to `limit` characters of the pool, of ASCII, or any code
// point outside the surrogates, kept only where both encodings hold it.
std::u16string takeText(FuzzedDataProvider& in, Icu& a, Icu& b, size_t limit) {
    std::u16string text;
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, limit);
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        const uint8_t pick = in.ConsumeIntegral<uint8_t>();
        char32_t c;
        if (pick < 128) {
            c = kPool[pick % std::size(kPool)];
        } else if (pick < 224) {
            c = 0x20 + pick % 0x5F;
        } else {
            c = in.ConsumeIntegralInRange<char32_t>(0xA0, 0x10FFFF);
            if (c >= 0xD800 && c < 0xE000) c = 0xE000;
        }
        const std::u16string ch = unitsOf(c);
        if (heldByBoth(a, b, ch)) text += ch;
    }
    return text;
}

// The characters of a text, a surrogate pair being one.
std::vector<std::u16string> characters(std::u16string_view text) {
    std::vector<std::u16string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]) ? 2 : 1;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

bool utf16(int32_t cei) { return cei == 24 || cei == 25; }

// How many characters a character counts as in an encoding: UTF-16 counts
// its units, every other encoding the characters it reads.
int64_t countIn(int32_t cei, const std::u16string& ch) {
    return utf16(cei) ? static_cast<int64_t>(ch.size()) : 1;
}

// The whole characters of the pieces, in order, that a target of `room`
// bytes and `declared` characters keeps: each piece after the first behind
// the separator, nothing after the first character that does not fit, and
// no separator before a piece that put nothing in.
std::u16string kept(Icu& icu, int32_t cei, const std::vector<std::u16string>& pieces, const std::u16string& separator,
                    int64_t room, int64_t declared) {
    std::u16string out;
    int64_t bytes = 0;
    bool full = false;
    auto put = [&](const std::u16string& text) {
        int64_t added = 0;
        for (const std::u16string& ch : characters(text)) {
            const auto width = static_cast<int64_t>(icu.bytes(ch).size());
            if (bytes + width > room) {
                full = true;
                break;
            }
            out += ch;
            bytes += width;
            ++added;
        }
        return added;
    };
    for (const std::u16string& piece : pieces) {
        if (full) break;
        if (piece.empty()) continue;
        const size_t before = out.size();
        const int64_t beforeBytes = bytes;
        if (!out.empty() && !separator.empty() && put(separator) < static_cast<int64_t>(characters(separator).size()))
            break;
        if (put(piece) == 0) {
            out.resize(before);
            bytes = beforeBytes;
        }
    }
    // Then the characters beyond the declared number go.
    std::u16string counted;
    int64_t count = 0;
    for (const std::u16string& ch : characters(out)) {
        if (count + countIn(cei, ch) > declared) break;
        counted += ch;
        count += countIn(cei, ch);
    }
    return counted;
}

std::u16string stripBlanks(std::u16string text) {
    size_t from = text.find_first_not_of(u' ');
    if (from == std::u16string::npos) return u"";
    size_t to = text.find_last_not_of(u' ');
    return text.substr(from, to - from + 1);
}

enum class Op : uint8_t { Assign, Transcode, Bytes, Wide, Strip, Cat, CatVA, ToCStr, ToNStr, Like, Count };

struct Step {
    Op op = Op::Assign;
    int32_t a = 20;        // the first text's encoding
    int32_t b = 20;        // the second text's
    int32_t target = 20;   // the target's (or the descriptor's)
    int64_t maxlen = 8;
    bool varying = true;
    bool adaptive = false;
    bool separator = false;
    std::u16string first;
    std::u16string second;
    std::string rawFirst;   // Like: raw bytes in encoding a
    std::string rawSecond;
};

struct Plan {
    std::vector<Step> steps;
};

Plan takePlan(FuzzedDataProvider& in) {
    Plan plan;
    while (in.remaining_bytes() > 0 && plan.steps.size() < 8) {
        Step step;
        step.op = static_cast<Op>(in.ConsumeIntegralInRange<uint8_t>(0, static_cast<uint8_t>(Op::Count) - 1));
        step.a = pickEncoding(in);
        step.b = pickEncoding(in);
        step.target = pickEncoding(in);
        const uint8_t kind = in.ConsumeIntegral<uint8_t>();
        step.varying = (kind & 1) == 0;
        step.adaptive = (kind & 6) == 6;
        step.separator = (kind & 8) != 0;
        step.maxlen = in.ConsumeIntegralInRange<int64_t>(0, 40);
        if (step.op == Op::Like) {
            step.rawFirst = takeBytes(in, 8);
            step.rawSecond = (kind & 0x10) ? step.rawFirst : takeBytes(in, 8);
        } else {
            Icu a(step.a);
            Icu b(step.op == Op::Cat || step.op == Op::CatVA ? step.b : step.a);
            Icu target(step.target);
            // Every text must go into the target's encoding as well.
            std::u16string first = takeText(in, a, target, 12);
            std::u16string second = takeText(in, b, target, 12);
            step.first = first;
            step.second = second;
        }
        plan.steps.push_back(std::move(step));
    }
    return plan;
}

using Run = StringsRun<Plan>;

// A string value of an encoding holding the text as ICU writes it.
_HX3String* valueOf(Run& run, int32_t cei, const std::u16string& text) {
    StringPlan p;
    p.cei = cei;
    p.valueCei = cei;
    p.bytes = Icu(cei).bytes(text);
    return run.strings->make(p);
}

std::string hex(std::string_view bytes) {
    std::string out;
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", c);
        out += buffer;
    }
    return out;
}

[[noreturn]] void differs(const char* what, std::string_view got, std::string_view expected) {
    std::fprintf(stderr, "fuzz: %s: got [%s], ICU [%s]\n", what, hex(got).c_str(), hex(expected).c_str());
    broken("the result is ICU's conversion, cut and padded");
}

// What a CHAR of the encoding holds after the kept text: whole blanks of
// its encoding, and zero in a part of a unit left at the end.
bool blanksOnly(int32_t cei, std::string_view rest) {
    Icu icu(cei);
    const std::string blank = icu.bytes(u" ");
    size_t at = 0;
    while (at + blank.size() <= rest.size() && rest.compare(at, blank.size(), blank) == 0) at += blank.size();
    for (; at < rest.size(); ++at)
        if (rest[at] != '\0' || rest.size() - at >= blank.size()) return false;
    return true;
}

void expectValue(const char* what, const _HX3String* target, const std::u16string& text, bool padded) {
    Icu icu(target->cei);
    const std::string expected = icu.bytes(text);
    const std::string got =
        target->curlen > 0 ? std::string(reinterpret_cast<const char*>(target->s), static_cast<size_t>(target->curlen))
                           : std::string();
    if (!padded) {
        if (got != expected) differs(what, got, expected);
        return;
    }
    if (got.compare(0, expected.size(), expected) != 0 || !blanksOnly(target->cei, std::string_view(got).substr(
                                                                                        std::min(got.size(), expected.size()))))
        differs(what, got, expected);
}

// The value read back as UTF-16 through slot 34 is the text.
void expectReadBack(_HX3String* target, const std::u16string& text, bool padded) {
    std::u16string back(static_cast<size_t>(target->curlen > 0 ? target->curlen : 0) + 4, u'\0');
    uint64_t written = 0;
    require(target->ops->toWide(target, back.data(), back.size(), &written) == 0, "the value reads back");
    back.resize(static_cast<size_t>(written));
    if (padded) {
        if (back.compare(0, text.size(), text) != 0) broken("the value reads back as the text kept");
        return;
    }
    if (back != text) broken("the value reads back as the text kept", static_cast<long long>(back.size()),
                             static_cast<long long>(text.size()));
}

template <typename D>
D descriptorIn(zrhost::Session& s, void* data, int64_t maxlen, bool varying, int32_t cei) {
    D d{};
    d.curlen = -1;
    d.maxlen = maxlen;
    d.alloclen = varying ? 0 : maxlen;
    d.pool = varying ? s.stringPool() : nullptr;
    d.zrhx = s.program().globalBlock();
    d.gcb = s.program().root();
    if constexpr (std::is_same_v<D, ZRHXC_STRING>) {
        d.s = varying ? nullptr : static_cast<char16_t*>(data);
        d.outcei = static_cast<uint32_t>(cei);
    } else {
        d.s = varying ? nullptr : static_cast<uint8_t*>(data);
        d.cei = static_cast<uint32_t>(cei);
    }
    return d;
}

// Stores the first text into a descriptor and checks what it holds.
void toDescriptor(Run& run, zrhost::Session& s, const Step& step) {
    _HX3String* source = valueOf(run, step.a, step.first);
    if (!source) return;
    std::array<uint8_t, 64> fixed{};
    if (step.op == Op::ToCStr) {
        ZRHXC_CHARSTRING d = descriptorIn<ZRHXC_CHARSTRING>(s, fixed.data(), step.maxlen, step.varying, step.target);
        require(source->ops->toCStr(source, &d) == 0, "a value goes into a character descriptor");
        Icu icu(step.target);
        const std::u16string text = kept(icu, step.target, {step.first}, u"", step.maxlen, INT64_MAX);
        const std::string expected = icu.bytes(text);
        const std::string got = d.curlen > 0 ? std::string(reinterpret_cast<const char*>(d.s),
                                                           static_cast<size_t>(d.curlen))
                                             : std::string();
        if (step.varying ? got != expected
                         : got.compare(0, expected.size(), expected) != 0 ||
                               !blanksOnly(step.target, std::string_view(got).substr(std::min(got.size(),
                                                                                             expected.size()))))
            differs("a character descriptor", got, expected);
        if (d.pool && d.s) zrPoolFree(d.pool, d.s);
        return;
    }
    std::array<char16_t, 64> units{};
    ZRHXC_STRING d = descriptorIn<ZRHXC_STRING>(s, units.data(), step.maxlen, step.varying, 25);
    require(source->ops->toNStr(source, &d) == 0, "a value goes into a national descriptor");
    Icu icu(25);
    const std::u16string text = kept(icu, 25, {step.first}, u"", 2 * step.maxlen, INT64_MAX);
    const std::u16string got = d.curlen > 0 ? std::u16string(d.s, static_cast<size_t>(d.curlen)) : std::u16string();
    const bool ok = step.varying ? got == text
                                 : got.compare(0, text.size(), text) == 0 &&
                                       got.find_first_not_of(u' ', text.size()) == std::u16string::npos;
    if (!ok) differs("a national descriptor", icu.bytes(got), icu.bytes(text));
    if (d.pool && d.s) zrPoolFree(d.pool, d.s);
}

// LIKE of raw bytes without wildcards says what equality says.
void likeAgreesWithEquality(Run& run, zrhost::Session&, const Step& step) {
    StringPlan p;
    p.cei = p.valueCei = step.a;
    p.wellFormed = false;
    p.bytes = step.rawFirst;
    _HX3String* text = run.strings->make(p);
    p.bytes = step.rawSecond;
    _HX3String* pattern = run.strings->make(p);
    if (!text || !pattern) return;
    // The wildcards as the encoding writes them.
    Icu icu(step.a);
    std::string percent, underscore;
    icu.encode(u"%", percent);
    icu.encode(u"_", underscore);
    for (const std::string& wildcard : {percent, underscore})
        if (!wildcard.empty() && step.rawSecond.find(wildcard) != std::string::npos) return;
    // Equality pads the shorter with blanks; LIKE counts them.
    std::string blank;
    icu.encode(u" ", blank);
    auto endsInBlank = [&](const std::string& bytes) {
        return bytes.empty() || (bytes.size() >= blank.size() &&
                                 bytes.compare(bytes.size() - blank.size(), blank.size(), blank) == 0);
    };
    if (endsInBlank(step.rawFirst) || endsInBlank(step.rawSecond)) return;
    uint8_t match = 7;
    uint8_t equal = 7;
    require(text->ops->like(text, pattern, nullptr, &match) == 0, "LIKE answers");
    require(text->ops->equal(text, pattern, &equal) == 0, "equality answers");
    require(match == equal, "LIKE without wildcards is equality", match, equal);
}

void runStep(Run& run, Platform& p, const Step& step) {
    zrhost::Session& s = p.session();
    trace("step", static_cast<long long>(step.op), step.maxlen);
    trace("  encodings a, b", step.a, step.b);
    trace("  target", step.target, (step.varying ? 1 : 0) | (step.adaptive ? 2 : 0));
    if (step.op == Op::ToCStr || step.op == Op::ToNStr) return toDescriptor(run, s, step);
    if (step.op == Op::Like) return likeAgreesWithEquality(run, s, step);

    const uint32_t type = (step.varying ? HX3STR_VARYING : 0) | (step.adaptive ? HX3STR_ADAPTIVE : 0);
    int64_t maxlen = step.maxlen;
    // A declared length of whole units for encodings of four-byte units.
    if (!step.varying && (step.target == 26 || step.target == 27 || step.adaptive)) maxlen -= maxlen % 4;
    _HX3String* target = run.strings->blank(step.target, maxlen, type);
    if (!target) return;
    std::vector<std::u16string> pieces = {step.first};
    std::u16string separator;
    uint32_t status = 0;
    switch (step.op) {
        case Op::Assign: {
            _HX3String* source = valueOf(run, step.a, step.first);
            if (!source) return;
            status = target->ops->assign(source, target);
            break;
        }
        case Op::Transcode: {
            _HX3String* source = valueOf(run, step.a, step.first);
            if (!source) return;
            status = target->ops->transcode(source, target->cei, target);
            break;
        }
        case Op::Bytes: {
            const std::string bytes = Icu(step.a).bytes(step.first);
            status = target->ops->assignBytes(bytes.data(), static_cast<int64_t>(bytes.size()), step.a, target);
            break;
        }
        case Op::Wide:
            status = target->ops->assignWide(step.first.data(), static_cast<int64_t>(step.first.size()), target);
            break;
        case Op::Strip: {
            _HX3String* source = valueOf(run, step.a, u"  " + step.first + u" ");
            if (!source) return;
            status = source->ops->strip(source, target, 0);
            pieces = {stripBlanks(step.first)};
            break;
        }
        case Op::Cat:
        case Op::CatVA: {
            _HX3String* a = valueOf(run, step.a, step.first);
            _HX3String* b = valueOf(run, step.b, step.second);
            if (!a || !b) return;
            pieces.push_back(step.second);
            if (step.op == Op::Cat) {
                status = target->ops->cat(a, b, target);
                break;
            }
            _HX3String* comma = step.separator ? valueOf(run, step.a, u",") : nullptr;
            if (step.separator && !comma) return;
            if (comma) separator = u",";
            status = target->ops->catVA(a, target, comma, 0, 1, b);
            break;
        }
        default:
            return;
    }
    trace("  status", status);
    if (tracing()) dump("  target", target);
    run.strings->requireAllValid("after a call");
    require(status == 0, "text that both encodings hold goes in", static_cast<long long>(status));
    const int32_t cei = target->cei;
    // What the target counts: its declared length in its own characters.
    const int64_t declared = target->maxlen / target->ops->maxBytesPerChar(target);
    Icu icu(cei);
    // An adaptive target may have taken an encoding the text was not chosen for.
    std::string ignored;
    for (const std::u16string& piece : pieces)
        if (!icu.encode(piece, ignored)) return;
    if (!icu.encode(separator, ignored)) return;
    const std::u16string text = kept(icu, cei, pieces, separator, target->maxlen, declared);
    const bool padded = !(target->flags & HX3STR_VARYING);
    expectValue("a string value", target, text, padded);
    expectReadBack(target, text, padded);
}

void runPlan(Run& run, Platform& p) {
    zrhost::Session& s = p.session();
    if (setjmp(s.program().recovery()->jump) != 0) {
        run.fatal = true;
        broken("no fatal exit for text that both encodings hold");
    }
    s.program().globalBlock()->transcodePolicy = 1;  // warn: a substitution would show in the bytes
    for (const Step& step : run.plan->steps) runStep(run, p, step);
}

}  // namespace
}  // namespace zrfuzz

ZRFUZZ_STRINGS_PROGRAM(zrfuzz::Run, zrfuzz::takePlan, zrfuzz::runPlan)
