// The PUT file of a program and the holder of its transcoding profile, as
// the host hangs them on the global block (putFile, putProfileHolder).
#pragma once

#include <cstdint>

#include "zr/object.h"

extern "C" {

struct zrnlsTP;

// A host object that takes the records of PUT statements as bytes.
struct zrhxPutFile;
struct zrhxPutFileVt {
    zrObjectVt base;
    // Writes *byteCount bytes; 0 when all were written. The host may answer
    // through *answer and reads hostHandle as it pleases.
    uint32_t (*write)(zrhxPutFile* file, const void* data, uint64_t* byteCount, uint64_t reserved,
                      uint32_t* answer, void* hostHandle);
};
struct zrhxPutFile {
    const zrhxPutFileVt* vt;
};

// What putProfileHolder points to: the profile from UTF-16 into encoding 20
// that transcodes the byte counts of PUT records.
struct zrhxPutProfileHolder {
    zrnlsTP* profile;
};

}  // extern "C"
