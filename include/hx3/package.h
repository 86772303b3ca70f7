// Records that cross between the kernel and a package library: the extension
// object, the instance descriptor and record, the instance operations, the
// method table rows and the version-control record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zr/kernel.h"
#include "zr/object.h"

extern "C" {

struct _HX3String;
struct zrhxGlobalBlock;
struct zrhxGcb;
struct zrRegex;
struct zrExtension;
struct zrhxInstanceDesc;

inline constexpr uint32_t ZR_EXTENSION_MAGIC = 0x6F76656E;
inline constexpr uint64_t ZR_EXTENSION_HEADER_SIZE = 496;

using zrExtVersionFn = uint32_t (*)(void* ignored, uint64_t* a, uint64_t* b, uint64_t* c);
using zrExtTerminateFn = uint32_t (*)(zrExtension* extension);
using zrExtCreateInstanceFn = void* (*)(zrExtension* extension, zrhxInstanceDesc* descriptor);
using zrhxInstanceDestructorFn = uint32_t (*)(void* instance);

// The extension object: 504 bytes; the package writes only the named fields.
struct zrExtension {
    uint32_t magic;                    // 0
    uint8_t kernel0[20];               // 4
    zrExtVersionFn versionCallback;    // 24
    zrExtVersionFn identCallback;      // 32
    uint8_t kernel1[8];                // 40
    zrExtTerminateFn terminate;        // 48
    uint8_t kernel2[24];               // 56
    uint64_t headerSize;               // 80
    zrPool* pool;                      // 88
    void* instanceService;             // 96
    uint8_t kernel3[328];              // 104
    zrExtCreateInstanceFn createInstance;  // 432
    uint8_t kernel4[56];               // 440
    void* zrstring;                    // 496: the package's own part
};
static_assert(sizeof(zrExtension) == 504);
static_assert(offsetof(zrExtension, versionCallback) == 24);
static_assert(offsetof(zrExtension, identCallback) == 32);
static_assert(offsetof(zrExtension, terminate) == 48);
static_assert(offsetof(zrExtension, headerSize) == 80);
static_assert(offsetof(zrExtension, pool) == 88);
static_assert(offsetof(zrExtension, instanceService) == 96);
static_assert(offsetof(zrExtension, createInstance) == 432);
static_assert(offsetof(zrExtension, zrstring) == 496);

// The descriptor the kernel hands to the instance factory.
struct zrhxInstanceDesc {
    uint8_t kernel0[24];
    uint64_t instanceSize;              // 24
    const char* packageName;            // 32
    zrhxInstanceDestructorFn destructor;  // 40
    const char* description;            // 48
};
static_assert(offsetof(zrhxInstanceDesc, instanceSize) == 24);
static_assert(offsetof(zrhxInstanceDesc, packageName) == 32);
static_assert(offsetof(zrhxInstanceDesc, destructor) == 40);
static_assert(offsetof(zrhxInstanceDesc, description) == 48);
static_assert(sizeof(zrhxInstanceDesc) == 56);

// The kernel's instance-factory service.
struct zrhxInstanceService;
struct zrhxInstanceServiceVt {
    zrObjectVt base;
    void* (*createInstance)(zrhxInstanceService* service, zrhxInstanceDesc* descriptor,
                            zrhxInstanceDestructorFn destructor, const char* description);
};
struct zrhxInstanceService {
    const zrhxInstanceServiceVt* vt;
};

// Operations of an instance and of an instance's owner. Report arguments
// follow the message code: integers as 64-bit values, texts as a 64-bit
// length in UTF-16 units and a pointer.
struct zrhxInstanceOps {
    uint32_t (*end)(void* object);
    _HX3String* (*scratch)(void* instance);
    uint8_t (*failStatus)(void* instance, uint8_t status);
    void (*report)(void* owner, int64_t code, ...);
    void (*reportAlt)(void* owner, int64_t code, ...);
};

// The owner of an instance carries its operations at offset 56, as an
// instance does.
struct zrhxInstanceOwner {
    uint8_t kernel0[56];
    const zrhxInstanceOps* ops;
};
static_assert(offsetof(zrhxInstanceOwner, ops) == 56);

// A package instance: 200 bytes, the first 136 the kernel's.
struct PatscanInstance {
    uint8_t kernel0[40];
    zrPool* allocator;            // 40
    zrhxInstanceOwner* owner;     // 48
    const zrhxInstanceOps* ops;   // 56
    void* contextHandle;          // 64
    uint8_t kernel1[8];           // 72
    zrhxGlobalBlock* zrhx;        // 80
    zrhxGcb* gcb;                 // 88
    uint8_t kernel2[40];          // 96
    // The package's part, zero when the factory returns the record.
    zrExtension* extension;       // 136
    void* zrepcre;                // 144
    zrRegex* regex20;             // 152
    zrRegex* regex29;             // 160
    zrRegex* current;             // 168
    int32_t state20;              // 176
    int32_t state29;              // 180
    _HX3String* expression20;     // 184
    _HX3String* expression29;     // 192
};
static_assert(sizeof(PatscanInstance) == 200);
static_assert(offsetof(PatscanInstance, allocator) == 40);
static_assert(offsetof(PatscanInstance, owner) == 48);
static_assert(offsetof(PatscanInstance, ops) == 56);
static_assert(offsetof(PatscanInstance, contextHandle) == 64);
static_assert(offsetof(PatscanInstance, zrhx) == 80);
static_assert(offsetof(PatscanInstance, gcb) == 88);
static_assert(offsetof(PatscanInstance, extension) == 136);
static_assert(offsetof(PatscanInstance, state20) == 176);
static_assert(offsetof(PatscanInstance, expression29) == 192);
inline constexpr uint64_t ZRHX_PACKAGE_KERNEL_PART = 136;

// The replace package's instance has exactly the same layout.
using PatsubsInstance = PatscanInstance;

// Method table rows.
inline constexpr uint64_t ZRHX_ENTRY_END = 0;
inline constexpr uint64_t ZRHX_ENTRY_PACKAGE = 1;
inline constexpr uint64_t ZRHX_ENTRY_METHOD = 2;
inline constexpr uint64_t ZRHX_ENTRY_PARAM = 3;
inline constexpr uint64_t ZRHX_PARAM_INOUT = 8;

// ZRRK type codes used by the method tables.
inline constexpr int32_t ZRRK_HX3STRING = 502;
inline constexpr int32_t ZRRK_INTEGER = 4;
inline constexpr int32_t ZRRK_BIGINT = -5;

struct zrhxMethodEntry {
    uint64_t kind;            // 0
    const char16_t* name;     // 8
    uint32_t nameLength;      // 16
    int32_t typeCode;         // 20
    uint64_t reserved0;       // 24
    uint64_t paramFlags;      // 32
    const char16_t* extraText;  // 40
    const void* handler;      // 48
    uint64_t reserved1;       // 56
};
static_assert(sizeof(zrhxMethodEntry) == 64);
static_assert(offsetof(zrhxMethodEntry, nameLength) == 16);
static_assert(offsetof(zrhxMethodEntry, typeCode) == 20);
static_assert(offsetof(zrhxMethodEntry, paramFlags) == 32);
static_assert(offsetof(zrhxMethodEntry, extraText) == 40);
static_assert(offsetof(zrhxMethodEntry, handler) == 48);

// The version-control record: 26 words of 8 bytes.
struct zrVersionRecord {
    const char* release;          // 0
    const char* buildPath;        // 1
    const char* empty2;           // 2
    uint64_t buildTime;           // 3
    const char* zrrklang;         // 4
    const char* buildTag5;        // 5
    const char* zrhxpkg;          // 6
    const char* buildTag7;        // 7
    const char* empty8;           // 8
    const char* version;          // 9
    const char* separator;        // 10
    const char* empty11;          // 11
    const char* hotfix;           // 12
    const char* buildTag13;       // 13
    const char* imageDescription; // 14
    const char* platform;         // 15
    const char* buildDate;        // 16
    uint64_t zero[9];             // 17-25
};
static_assert(sizeof(zrVersionRecord) == 208);
static_assert(offsetof(zrVersionRecord, buildTime) == 24);
static_assert(offsetof(zrVersionRecord, buildDate) == 128);
static_assert(offsetof(zrVersionRecord, zero) == 136);

}  // extern "C"
