// The host's decimal service against the table of cases written from a
// reference decimal arithmetic: every result and every status bit of text
// into values (UTF-16 and single-byte, with and without a precision and
// scale), values into text, addition and comparison.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decimal/decimal_service.h"
#include "service_cases.h"
#include "zr/decimal.h"

namespace {

using dectest::caseField;
using dectest::caseRows;
using dectest::caseStatus;
using dectest::caseText;
using dectest::caseValue;

// Replays rows of the case table against a decimal service and checks the stored results and, for
// all but the aliased addition, the status bits. eachRow reads the rows of one kind and hands
// their text fields to a lambda, which builds the operands, calls through the service's vt and
// turns the result back into the table's notation for comparison. The fixture owns one service per
// test. Its default status block is shared by all calls, so it has to be reset before each
// operation and read before the next reset.
std::string narrow(const std::u16string& t) {
    std::string out;
    for (char16_t c : t) out += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\u" + std::to_string(c);
    return out;
}

// Runs `check` on every row of one kind, each with its line as the trace.
template <typename Check>
void eachRow(char kind, size_t fields, Check check) {
    auto rows = caseRows(kind);
    // With no rows the loop below would check nothing and pass; the count makes an empty or cut
    // table fail.
    EXPECT_GT(rows.size(), 1000u);
    for (const auto& row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        // Guards the fixed indexes the checks use; a failure here leaves eachRow and skips the
        // remaining rows.
        ASSERT_EQ(row.fields.size(), fields);
        check(row.fields);
    }
}

class DecimalServiceTable : public ::testing::Test {
protected:
    void TearDown() override {
        // The count can only reach zero once the fixture has given up its own service.
        zrRelease(s);
        EXPECT_EQ(zrhost::liveDecimalServices(), 0);
    }

    zrdecnmStatus* reset() {
        s->vt->resetStatus(s->defaultStatus);
        return s->defaultStatus;
    }

    zrdecnm* s = zrhost::createDecimalService();
};

TEST_F(DecimalServiceTable, TextIntoValues) {
    eachRow('P', 5, [&](const std::vector<std::string>& f) {
        std::u16string text = caseText(f[0]);
        int32_t precision = std::stoi(f[1]);
        int32_t scale = std::stoi(f[2]);
        const std::string& expected = f[3];
        uint32_t status = caseStatus(f[4]);

        zrhxDecimal d;
        zrdecnmStatus* st = reset();
        s->vt->fromWide(s->user, &d, text.data(), static_cast<int32_t>(text.size()), precision, scale, st);
        EXPECT_EQ(caseField(d), expected) << narrow(text);
        EXPECT_EQ(st->status, status) << narrow(text);
        // A finite value has to pass checkValue, while nan and both infinities have to fail it.
        EXPECT_EQ(s->vt->checkValue(&d) != 0, dectest::held(caseValue(expected)));
        // For nan and inf caseValue only fills in a digit count of 1, so these fields are compared
        // for finite values alone. A field 120:-2 wants 3 digits and exponent -2.
        if (dectest::held(d)) {
            zrhxDecimal want = caseValue(expected);
            EXPECT_EQ(s->vt->digits(&d), want.digits);
            EXPECT_EQ(s->vt->exponent(&d), want.exponent);
        }

        // The same text as single bytes where it has any.
        bool bytes = true;
        std::string b;
        for (char16_t c : text) {
            bytes = bytes && c <= 0xFF;
            b.push_back(static_cast<char>(c));
        }
        // One unit above 0xFF rules out the byte form; this ends the row, not the loop.
        if (!bytes) return;
        zrhxDecimal e;
        st = reset();
        s->vt->fromChars(s->user, &e, reinterpret_cast<const uint8_t*>(b.data()), static_cast<int32_t>(b.size()),
                         precision, scale, st);
        EXPECT_EQ(caseField(e), expected) << "bytes " << narrow(text);
        EXPECT_EQ(st->status, status) << "bytes " << narrow(text);
    });
}

TEST_F(DecimalServiceTable, ValuesIntoText) {
    eachRow('T', 7, [&](const std::vector<std::string>& f) {
        zrhxDecimal d = caseValue(f[0]);
        int32_t precision = std::stoi(f[1]);
        int32_t scale = std::stoi(f[2]);
        // The flags are read as decimal, unlike the status field, which is hexadecimal.
        auto flags = static_cast<uint32_t>(std::stoul(f[3]));
        int32_t capacity = std::stoi(f[4]);
        std::u16string expected = caseText(f[5]);
        uint32_t status = caseStatus(f[6]);

        // The extra unit is a guard, and it keeps the buffer non-empty at capacity 0.
        std::vector<char16_t> buffer(static_cast<size_t>(capacity) + 1, u'#');
        zrdecnmStatus* st = reset();
        int32_t n = s->vt->toWide(s->user, &d, buffer.data(), capacity, precision, scale, flags, st);
        // A negative count would turn into a huge length in the cast below.
        ASSERT_GE(n, 0);
        EXPECT_EQ(narrow(std::u16string(buffer.data(), static_cast<size_t>(n))), narrow(expected));
        EXPECT_EQ(st->status, status);
        EXPECT_EQ(buffer[static_cast<size_t>(capacity)], u'#');  // nothing past the capacity
    });
}

TEST_F(DecimalServiceTable, Addition) {
    eachRow('A', 4, [&](const std::vector<std::string>& f) {
        zrhxDecimal a = caseValue(f[0]);
        zrhxDecimal b = caseValue(f[1]);
        zrhxDecimal r;
        zrdecnmStatus* st = reset();
        s->vt->add(&r, &a, &b, st);
        EXPECT_EQ(caseField(r), f[2]);
        EXPECT_EQ(st->status, caseStatus(f[3]));
        // Into one of the operands as well.
        st = reset();
        // The result overwrites the left operand, so the service must not lose digits of it that
        // it still needs.
        s->vt->add(&a, &a, &b, st);
        EXPECT_EQ(caseField(a), f[2]);
    });
}

TEST_F(DecimalServiceTable, Comparison) {
    eachRow('C', 4, [&](const std::vector<std::string>& f) {
        zrhxDecimal a = caseValue(f[0]);
        zrhxDecimal b = caseValue(f[1]);
        const std::string& order = f[2];
        zrhxDecimal r;
        zrdecnmStatus* st = reset();
        s->vt->compare(&r, &a, &b, st);
        // The order is itself a decimal with exponent 0: -1 is expected as -1:0, and an unordered
        // pair as nan.
        EXPECT_EQ(caseField(r), order == "nan" ? std::string("nan") : order + ":0");
        EXPECT_EQ(st->status, caseStatus(f[3]));
        // For order 1 and for nan both this test and isZero have to say no.
        EXPECT_EQ(s->vt->cmpTest(&r) != 0, order == "-1");
        EXPECT_EQ(s->vt->isZero(&r) != 0, order == "0");
    });
}

}  // namespace
