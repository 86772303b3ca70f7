// The stand-in kernel: its function table, pools, locks, task identity and the
// loading of extensions by name. It is also the tests' instrument: every pool
// counts its live blocks, any allocation can be made to fail, any extension can
// be made not to load, and loads and releases are counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "zr/kernel.h"

namespace zrhost {

class Pool;

class Kernel {
public:
    // Makes an extension object for a load; null means the load fails.
    using ExtensionFactory = std::function<void*(Kernel& kernel, void* contextHandle)>;

    Kernel();
    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    const zrKernelTable* table() const { return &box_.table; }
    zrKernelTable* mutableTable() { return &box_.table; }
    static Kernel& of(const zrKernelTable* table);

    // Pools.
    zrPool* createPool(const char* name);
    size_t livePools() const;
    size_t liveBlocks() const;                  // over every live pool
    size_t liveBlocks(const zrPool* pool) const;
    bool ownsPool(const zrPool* pool) const;
    uint64_t allocations() const { return allocations_; }  // allocs and reallocs so far
    uint64_t refusedPointers() const { return refused_; }  // frees/reallocs of foreign blocks
    // Fails the Nth allocation or reallocation from now on (1-based; 0 = never).
    void failAllocation(uint64_t nth);
    void failPoolCreation(bool fail) { failPoolCreation_ = fail; }

    // Extensions, by UTF-8 name.
    void registerExtension(const std::string& name, ExtensionFactory factory);
    void failLoad(const std::string& name, bool fail);
    int loads(const std::string& name) const;
    int releases(const std::string& name) const;
    int liveExtensions() const;  // loaded and not yet released, over all names
    // Called by an extension object's release slot.
    void noteRelease(const std::string& name);

    // Locks.
    size_t liveLocks() const { return liveLocks_; }
    void noteLockReleased() { --liveLocks_; }

    // Task identity: the calling thread's, unless told to act as another task.
    zrTaskId currentTask() const;
    static zrTaskId threadTask();
    void actAsOtherTask(bool other) { otherTask_ = other; }

    // Internal to the pools.
    bool allocationMayProceed();
    void notePoolGone(Pool* pool);
    void noteRefused() { ++refused_; }
    std::mutex& mutex() const { return mutex_; }

private:
    static zrPool* tableCreatePool(const zrKernelTable*, const zrPoolOptions*, void*, const char*);
    static zrLock* tableCreateLock(const zrKernelTable*, const void*, void*, const char*);
    static void* tableLoadExtension(const zrKernelTable*, const char16_t*, uint32_t, void*);
    static zrTaskId tableCurrentTask(const zrKernelTable*);

    // The table handed to the modules, followed by the way back to its kernel.
    struct TableBox {
        zrKernelTable table;
        Kernel* kernel;
    };
    TableBox box_{};
    mutable std::mutex mutex_;
    std::set<Pool*> pools_;
    std::atomic<uint64_t> allocations_{0};
    uint64_t failAt_ = 0;
    std::atomic<uint64_t> refused_{0};
    bool failPoolCreation_ = false;
    std::map<std::string, ExtensionFactory> factories_;
    std::set<std::string> failing_;
    std::map<std::string, int> loads_;
    std::map<std::string, int> releases_;
    std::atomic<size_t> liveLocks_{0};
    bool otherTask_ = false;
};

// UTF-16 <-> UTF-8 for names and texts in the host.
std::string toUtf8(const char16_t* text, size_t units);
std::u16string toUtf16(const std::string& text);

}  // namespace zrhost
