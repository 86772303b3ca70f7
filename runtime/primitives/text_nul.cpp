/*
 * Measures and copies NUL-terminated text in 8-bit and UTF-16 form, one unit at a time. The copies
 * take no capacity, so the destination must have room for the source and its NUL.
 */
#include "primitives/text_nul.h"

extern "C" {

int64_t zrStrLen(const char* text) {
    if (!text) return 0;
    int64_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

int64_t zrWStrLen(const char16_t* text) {
    if (!text) return 0;
    int64_t n = 0;
    while (text[n] != u'\0') ++n;
    return n;
}

void zrStrCopy(const char* source, char* destination) {
    if (!destination) return;
    if (!source) {
        destination[0] = '\0';
        return;
    }
    int64_t i = 0;
    // The test comes after the store, so the NUL itself is copied.
    do {
        destination[i] = source[i];
    } while (source[i++] != '\0');
}

void zrWStrCopy(const char16_t* source, char16_t* destination) {
    if (!destination) return;
    if (!source) {
        destination[0] = u'\0';
        return;
    }
    int64_t i = 0;
    do {
        destination[i] = source[i];
    } while (source[i++] != u'\0');
}

}  // extern "C"
