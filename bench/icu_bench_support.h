// ICU's own conversion of a text between two encodings, both converters kept
// open and a UTF-16 pivot between them (ucnv_convertEx), as a baseline.
#pragma once

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <string>

namespace zrbench {

inline void runIcuConversion(benchmark::State& state, const std::string& text, const char* fromName,
                             const char* toName) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* from = ucnv_open(fromName, &error);
    UConverter* to = ucnv_open(toName, &error);
    std::string out(4 * text.size() + 16, '\0');
    UChar pivot[1024];
    for (auto _ : state) {
        char* target = out.data();
        const char* source = text.data();
        UChar* pivotSource = pivot;
        UChar* pivotTarget = pivot;
        error = U_ZERO_ERROR;
        ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, text.data() + text.size(), pivot,
                       &pivotSource, &pivotTarget, pivot + 1024, true, true, &error);
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    if (U_FAILURE(error)) state.SkipWithError("ICU failed");
    ucnv_close(from);
    ucnv_close(to);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace zrbench
