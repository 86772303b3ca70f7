// Records of a running HX3 program, made and owned by the host's language
// runtime: the runtime context, the program instance, the environment, the
// message reporter and the global block.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>

#include "zr/kernel.h"

extern "C" {

struct zrhxProgramInstance;
struct zrhxGlobalBlock;
struct zrhxReporter;
struct zrStringObject;
struct zrNls;
struct zrnlsLocale;
struct zrnlsTP;
struct HX3StringContext;

// The recovery point of a root runtime context: 640 bytes, all zero when unset.
struct zrhxRecovery {
    jmp_buf jump;
    uint8_t rest[640 - sizeof(jmp_buf)];
};
static_assert(sizeof(zrhxRecovery) == 640);

// Runtime context flag bits.
inline constexpr uint32_t ZRHX_GCB_ANSI = 0x01;
inline constexpr uint32_t ZRHX_GCB_NOWARN = 0x08;
inline constexpr uint32_t ZRHX_GCB_KEPT = 0x20;  // kept by the fatal exit

struct zrhxGcb {
    zrhxProgramInstance* instance;
    uint32_t flags;
    uint32_t reserved0;
    zrTaskId ownerTask;
    zrhxRecovery* recovery;
    zrhxGcb* parent;
    zrhxGlobalBlock* stringServices;
    void* nativeMethods;
    zrPool* allocator;
    void* frames;
    int32_t frameDepth;
    uint32_t reserved1;
};
static_assert(offsetof(zrhxGcb, instance) == 0);
static_assert(offsetof(zrhxGcb, flags) == 8);
static_assert(offsetof(zrhxGcb, ownerTask) == 16);
static_assert(offsetof(zrhxGcb, recovery) == 24);
static_assert(offsetof(zrhxGcb, parent) == 32);
static_assert(offsetof(zrhxGcb, stringServices) == 40);
static_assert(offsetof(zrhxGcb, nativeMethods) == 48);
static_assert(offsetof(zrhxGcb, allocator) == 56);
static_assert(offsetof(zrhxGcb, frames) == 64);
static_assert(offsetof(zrhxGcb, frameDepth) == 72);
static_assert(sizeof(zrhxGcb) == 80);

struct zrhxEnvironment {
    zrhxGlobalBlock* stringServices;
    void* logWriter;
    zrhxReporter** reporterLink;
};
static_assert(offsetof(zrhxEnvironment, reporterLink) == 16);
static_assert(sizeof(zrhxEnvironment) == 24);

struct zrhxProgramInstance {
    zrPool* pool;
    uint32_t state;
    uint32_t reserved0;
    uint8_t decimalStatus[104];
    void* descriptorProfiles;  // zreaaHash of descriptor transcoding profiles
    HX3StringContext* stringContext;
    void* workNStr;            // a work ZRHXC_STRING
    zrhxEnvironment* environment;
};
static_assert(offsetof(zrhxProgramInstance, state) == 8);
static_assert(offsetof(zrhxProgramInstance, decimalStatus) == 16);
static_assert(offsetof(zrhxProgramInstance, descriptorProfiles) == 120);
static_assert(offsetof(zrhxProgramInstance, stringContext) == 128);
static_assert(offsetof(zrhxProgramInstance, workNStr) == 136);
static_assert(offsetof(zrhxProgramInstance, environment) == 144);
static_assert(sizeof(zrhxProgramInstance) == 152);

// The message reporter is its own table of functions. Every operation takes
// three location texts, the reporter, then its own arguments. Message
// arguments: integers as 64-bit values, texts as a 64-bit length in UTF-16
// units followed by a pointer to the text.
struct zrhxReporter {
    void (*reportMessage)(const char* file, const char* function, const char* line,
                          zrhxReporter* self, int64_t code, ...);
    void (*reportByKey)(const char* file, const char* function, const char* line,
                        zrhxReporter* self, const char16_t* key, int64_t zero);
    void (*reportByKeyAlt)(const char* file, const char* function, const char* line,
                           zrhxReporter* self, const char16_t* key, int64_t zero);
};

// Program option bits (zrhxProgramOptions), by byte and bit.
inline constexpr uint8_t ZRHX_OPT0_ANSIMODE = 0x01;     // byte 0
inline constexpr uint8_t ZRHX_OPT6_DBZ_IGNORE = 0x80;   // byte 6
inline constexpr uint8_t ZRHX_OPT7_DEFER_WARN = 0x01;   // byte 7

// Transcoding policies.
inline constexpr uint32_t ZRHX_POLICY_IGNORE = 2;
inline constexpr uint32_t ZRHX_POLICY_WARN = 1;

struct zrhxGlobalBlock {
    int32_t tableType;
    uint32_t reserved0;
    zrStringObject* name;
    uint8_t options[8];
    uint32_t transcodePolicy;
    uint32_t reserved1;
    zrPool* pool;
    void* zrstring;
    void* iteratorFactory;
    zrNls* nls;
    void* ccService;
    void* hashFactory;
    void* hostHandle;
    zrnlsLocale* locale;
    zrnlsTP* logProfile;
    void* putProfileHolder;
    void* deferredWarnings;
    uint32_t defaultCei;
    uint32_t reserved2;
    void* putFile;
    void* wrapperModules;
    void* decimal;
    void* loggerHolder;
    double lastTimestamp;
};
static_assert(offsetof(zrhxGlobalBlock, name) == 8);
static_assert(offsetof(zrhxGlobalBlock, options) == 16);
static_assert(offsetof(zrhxGlobalBlock, transcodePolicy) == 24);
static_assert(offsetof(zrhxGlobalBlock, pool) == 32);
static_assert(offsetof(zrhxGlobalBlock, zrstring) == 40);
static_assert(offsetof(zrhxGlobalBlock, iteratorFactory) == 48);
static_assert(offsetof(zrhxGlobalBlock, nls) == 56);
static_assert(offsetof(zrhxGlobalBlock, ccService) == 64);
static_assert(offsetof(zrhxGlobalBlock, hashFactory) == 72);
static_assert(offsetof(zrhxGlobalBlock, hostHandle) == 80);
static_assert(offsetof(zrhxGlobalBlock, locale) == 88);
static_assert(offsetof(zrhxGlobalBlock, logProfile) == 96);
static_assert(offsetof(zrhxGlobalBlock, putProfileHolder) == 104);
static_assert(offsetof(zrhxGlobalBlock, deferredWarnings) == 112);
static_assert(offsetof(zrhxGlobalBlock, defaultCei) == 120);
static_assert(offsetof(zrhxGlobalBlock, putFile) == 128);
static_assert(offsetof(zrhxGlobalBlock, wrapperModules) == 136);
static_assert(offsetof(zrhxGlobalBlock, decimal) == 144);
static_assert(offsetof(zrhxGlobalBlock, loggerHolder) == 152);
static_assert(offsetof(zrhxGlobalBlock, lastTimestamp) == 160);
static_assert(sizeof(zrhxGlobalBlock) == 168);

}  // extern "C"
