/*
 * Finds missing values by their bit pattern, since such a value is a NaN and compares unequal even
 * to itself.
 */
#include "primitives/doubles.h"

#include <cstring>

extern "C" {

int32_t zrDblAnyMissing(const double* values, int64_t n) {
    if (!values) return 0;
    for (int64_t i = 0; i < n; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        if ((bits >> 48) == 0xFFFFu) return 1;
    }
    return 0;
}

}  // extern "C"
