// The cases of a benchmark program that compares two sides on one setup:
// each case is made on its first run and kept to the end of the program, so
// that both sides of a comparison run on the very same strings, buffers and
// compiled code, and all of them stand on one session that main makes.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "session/session.h"

namespace zrbench {

// The one session the cases stand on, alive while main holds it. The
// packages and the runtime keep the kernel table of the session that last
// started them and work and end through it: cases on sessions of their
// own, alive side by side and ended in another order than they began, would
// work through another case's session and end through one already gone.
class CaseSession {
public:
    CaseSession() { current_ = &session_; }
    ~CaseSession() { current_ = nullptr; }
    CaseSession(const CaseSession&) = delete;
    CaseSession& operator=(const CaseSession&) = delete;
    static zrhost::Session& current() { return *current_; }

private:
    zrhost::Session session_;
    static inline zrhost::Session* current_ = nullptr;
};

// The cases, one for each value of a benchmark's first N arguments, made
// from those arguments. clear() them before main's CaseSession ends.
template <class Case, size_t N>
class KeptCases {
public:
    Case& of(const benchmark::State& state) {
        std::array<int64_t, N> arguments;
        for (size_t i = 0; i < N; ++i) arguments[i] = state.range(static_cast<int>(i));
        std::unique_ptr<Case>& made = cases_[arguments];
        if (!made) made = std::apply([](auto... a) { return std::make_unique<Case>(a...); }, arguments);
        return *made;
    }
    void clear() { cases_.clear(); }

private:
    std::map<std::array<int64_t, N>, std::unique_ptr<Case>> cases_;
};

}  // namespace zrbench
