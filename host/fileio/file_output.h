// The stand-in file-output extension zrfileio: its streams keep the records
// written to them per file reference instead of writing files. It is also the
// tests' instrument: what every creation was asked for is kept, creations and
// writes can be made to fail, and streams left open or unreleased are counted.
//
// The kernel's createExtInstance (install() puts it into the table) loads the
// extension named by the parameter block through the kernel, handing it the
// extension's own record; this object registers "zrfileio" with the kernel,
// so loads and releases of streams are counted by the kernel as well.
// Destroy it before the kernel, after every stream has been released.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "zr/stream.h"

namespace zrhost {

class FileOutput {
public:
    // The answer of a write made to fail, unless a test names another.
    static constexpr uint32_t kWriteFailed = 0x803FD001;

    // What one creation was given.
    struct Opening {
        std::u16string extension;
        std::u16string fileRef;
        int32_t mode = 0;
        uint64_t recordLength = 0;
        bool reservedZero = false;  // every reserved field of both records was 0
        bool made = false;          // a stream came back
    };

    struct Record {
        std::u16string text;
        uint32_t flags = 0;
    };

    explicit FileOutput(Kernel& kernel);  // registers the extension "zrfileio"
    ~FileOutput();
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // Sets the kernel table's createExtInstance to the host's.
    void install();
    static void* createExtInstance(const zrKernelTable* table, const void* parameters, uint64_t reserved0,
                                   uint64_t reserved1);

    // Creations from now on give no stream (or give them again).
    void failCreation(bool fail);
    // The Nth write from now (1-based; 0 = never) answers `status` and keeps
    // nothing.
    void failWriteAt(uint64_t nth, uint32_t status = kWriteFailed);

    std::vector<Opening> openings() const;
    // The records written to streams of the file reference, in order, over
    // every stream of that reference.
    std::vector<Record> records(const std::u16string& fileRef) const;
    std::vector<std::u16string> texts(const std::u16string& fileRef) const;
    uint64_t writes() const;  // every write call, failed ones included

    int liveStreams() const;      // made and not yet released
    int closes() const;           // close calls
    int releasedOpen() const;     // streams released without a close
    int misuses() const;          // writes or closes after a close
    // Forgets the streams released open and the misuse counted so far.
    void forgetMisuse();

private:
    struct Stream;
    static uint32_t streamRelease(void* self);
    static uint32_t streamWrite(zrStream* stream, const char16_t* text, int64_t units, uint32_t flags);
    static uint32_t streamClose(zrStream* stream);
    static const zrStreamVt kStreamVt;

    void* open(const void* details);

    Kernel& kernel_;
    mutable std::mutex mutex_;
    std::vector<Opening> openings_;
    std::map<std::u16string, std::vector<Record>> records_;
    bool failCreation_ = false;
    uint64_t writes_ = 0;
    uint64_t failWriteAt_ = 0;
    uint32_t failStatus_ = kWriteFailed;
    int live_ = 0;
    int closes_ = 0;
    int releasedOpen_ = 0;
    int misuses_ = 0;
};

}  // namespace zrhost
