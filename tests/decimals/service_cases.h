// The table of cases of the host's decimal service, as the generator under
// tools/decimal writes it from a reference decimal arithmetic: each row an
// operation, its operands and the result and status bits expected.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hx3/decimal.h"

namespace dectest {

struct CaseRow {
    int line = 0;
    char kind = 0;  // P from text, T to text, A add, C compare
    std::vector<std::string> fields;
};

inline std::vector<CaseRow> caseRows(char kind) {
    std::vector<CaseRow> rows;
    std::ifstream in(ZR_DECIMAL_CASES);
    EXPECT_TRUE(in.good()) << ZR_DECIMAL_CASES;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] != kind) continue;
        CaseRow row{n, kind, {}};
        std::istringstream words(line.substr(1));
        for (std::string w; words >> w;) row.fields.push_back(w);
        rows.push_back(std::move(row));
    }
    return rows;
}

// "=" and the text, other units as %XXXX.
inline std::u16string caseText(const std::string& field) {
    std::u16string out;
    for (size_t i = 1; i < field.size(); ++i) {
        if (field[i] == '%') {
            out.push_back(static_cast<char16_t>(std::stoul(field.substr(i + 1, 4), nullptr, 16)));
            i += 4;
        } else {
            out.push_back(static_cast<char16_t>(field[i]));
        }
    }
    return out;
}

// [-]coefficient:exponent, inf, -inf or nan, as the service stores it.
inline zrhxDecimal caseValue(const std::string& field) {
    zrhxDecimal d;
    std::memset(&d, 0, sizeof d);
    d.digits = 1;
    bool negative = !field.empty() && field[0] == '-';
    std::string rest = negative ? field.substr(1) : field;
    if (rest == "nan") {
        d.flags = ZRHX_DEC_NAN;
        return d;
    }
    if (rest == "inf") {
        d.flags = ZRHX_DEC_INFINITE | (negative ? ZRHX_DEC_NEGATIVE : 0);
        return d;
    }
    size_t colon = rest.find(':');
    std::string digits = rest.substr(0, colon);
    d.flags = negative ? ZRHX_DEC_NEGATIVE : 0;
    d.exponent = std::stoi(rest.substr(colon + 1));
    d.digits = static_cast<int16_t>(digits.size());
    for (size_t i = 0; i < digits.size() && i < ZRHX_DEC_MAX_DIGITS; ++i)
        d.coefficient[i] = static_cast<uint8_t>(digits[digits.size() - 1 - i] - '0');
    return d;
}

// The stored value back in the table's notation.
inline std::string caseField(const zrhxDecimal& d) {
    if (d.flags & ZRHX_DEC_NAN) return "nan";
    std::string sign = (d.flags & ZRHX_DEC_NEGATIVE) ? "-" : "";
    if (d.flags & ZRHX_DEC_INFINITE) return sign + "inf";
    std::string digits;
    for (int i = d.digits - 1; i >= 0 && i < ZRHX_DEC_MAX_DIGITS; --i) digits.push_back(static_cast<char>('0' + d.coefficient[i]));
    return sign + digits + ":" + std::to_string(d.exponent);
}

inline uint32_t caseStatus(const std::string& field) { return static_cast<uint32_t>(std::stoul(field, nullptr, 16)); }

// Whether a row's value is one the service holds without fault.
inline bool held(const zrhxDecimal& d) { return (d.flags & (ZRHX_DEC_NAN | ZRHX_DEC_INFINITE)) == 0; }

}  // namespace dectest
