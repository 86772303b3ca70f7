/*
 * Implements the kernel behind a table of function pointers: pools, locks, extension loading and
 * task identity. Each table function finds its Kernel from the table's address and passes the work
 * on. Pools and the extension maps are guarded by mutex_, while allocations are numbered by a
 * separate counter so that a chosen one can fail. Loads are counted here, but releases only when
 * an extension reports them through noteRelease, so the live count depends on both sides.
 */
#include "kernel/kernel.h"

#include <cstring>
#include <functional>
#include <thread>

#include "format/formatting.h"
#include "kernel/pool.h"

namespace zrhost {

zrLock* makeLock(Kernel& kernel, const char* name);

Kernel::Kernel() {
    // of() casts a table's address back to its box, so callers must pass this very table; a copy
    // would have no kernel pointer behind it.
    box_.kernel = this;
    zrKernelTable& table_ = box_.table;
    table_.size = sizeof(zrKernelTable);
    table_.version = 1;
    table_.createPool = tableCreatePool;
    table_.createLock = tableCreateLock;
    table_.loadExtension = tableLoadExtension;
    table_.currentTask = tableCurrentTask;
    installFormatting(table_);
}

Kernel::~Kernel() {
    std::set<Pool*> left;
    {
        std::lock_guard lock(mutex_);
        // The set is emptied under the lock and the pools deleted outside it, so a notePoolGone
        // during the loop neither deadlocks nor disturbs the iteration.
        left.swap(pools_);
    }
    for (Pool* pool : left) delete pool;
}

Kernel& Kernel::of(const zrKernelTable* table) {
    return *reinterpret_cast<const TableBox*>(table)->kernel;
}

zrPool* Kernel::createPool(const char* name) {
    if (failPoolCreation_) return nullptr;
    auto* pool = new Pool(*this, name ? name : "");
    std::lock_guard lock(mutex_);
    pools_.insert(pool);
    return pool->handle();
}

void Kernel::notePoolGone(Pool* pool) {
    std::lock_guard lock(mutex_);
    pools_.erase(pool);
}

size_t Kernel::livePools() const {
    std::lock_guard lock(mutex_);
    return pools_.size();
}

size_t Kernel::liveBlocks() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    // The held lock makes notePoolGone wait, so no pool leaves the set during the sum.
    for (Pool* pool : pools_) n += pool->liveBlocks();
    return n;
}

size_t Kernel::liveBlocks(const zrPool* pool) const {
    std::lock_guard lock(mutex_);
    for (const Pool* p : pools_)
        if (p->handle() == pool) return p->liveBlocks();
    // An unknown pool gives 0, just like an empty one; ownsPool tells them apart.
    return 0;
}

bool Kernel::ownsPool(const zrPool* pool) const {
    std::lock_guard lock(mutex_);
    for (const Pool* p : pools_)
        if (p->handle() == pool) return true;
    return false;
}

void Kernel::failAllocation(uint64_t nth) {
    // Counts from now: after 10 allocations, nth 3 stores 13. A value of 0 switches the failure
    // off.
    failAt_ = nth ? allocations_.load() + nth : 0;
}

bool Kernel::allocationMayProceed() {
    // The incremented value is kept, so concurrent callers each judge their own number and just
    // one of them matches failAt_. Later allocations proceed again.
    uint64_t n = ++allocations_;
    return failAt_ == 0 || n != failAt_;
}

void Kernel::registerExtension(const std::string& name, ExtensionFactory factory) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier factory of the same name, which is how FileOutput withdraws its own on
    // destruction.
    factories_[name] = std::move(factory);
}

void Kernel::failLoad(const std::string& name, bool fail) {
    std::lock_guard lock(mutex_);
    if (fail)
        failing_.insert(name);
    else
        failing_.erase(name);
}

int Kernel::loads(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = loads_.find(name);
    return it == loads_.end() ? 0 : it->second;
}

int Kernel::releases(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = releases_.find(name);
    return it == releases_.end() ? 0 : it->second;
}

int Kernel::liveExtensions() const {
    std::lock_guard lock(mutex_);
    int live = 0;
    for (auto& [name, n] : loads_) live += n;
    for (auto& [name, n] : releases_) live -= n;
    return live;
}

void Kernel::noteRelease(const std::string& name) {
    std::lock_guard lock(mutex_);
    ++releases_[name];
}

zrTaskId Kernel::threadTask() {
    // Setting the lowest bit keeps the identity from ever being 0.
    return static_cast<zrTaskId>(std::hash<std::thread::id>{}(std::this_thread::get_id())) | 1u;
}

zrTaskId Kernel::currentTask() const {
    zrTaskId task = threadTask();
    // The constant leaves the lowest bit alone, so the altered identity is not 0 either.
    return otherTask_ ? task ^ 0x5A5A0000u : task;
}

zrPool* Kernel::tableCreatePool(const zrKernelTable* table, const zrPoolOptions*, void*,
                                const char* name) {
    return of(table).createPool(name);
}

zrLock* Kernel::tableCreateLock(const zrKernelTable* table, const void*, void*, const char* name) {
    Kernel& kernel = of(table);
    ++kernel.liveLocks_;
    return makeLock(kernel, name);
}

void* Kernel::tableLoadExtension(const zrKernelTable* table, const char16_t* name, uint32_t length,
                                 void* contextHandle) {
    Kernel& kernel = of(table);
    // Names arrive as UTF-16, but the maps are keyed by the UTF-8 strings given to
    // registerExtension and failLoad.
    std::string key = toUtf8(name, length);
    ExtensionFactory factory;
    {
        std::lock_guard lock(kernel.mutex_);
        if (kernel.failing_.count(key)) return nullptr;
        auto it = kernel.factories_.find(key);
        if (it == kernel.factories_.end()) return nullptr;
        // Copied so that it can run without the lock: a factory may call back into the kernel, and
        // a registration meanwhile cannot destroy the one being run.
        factory = it->second;
    }
    void* object = factory(kernel, contextHandle);
    // Only a load that yields an object counts, since nothing will be released for a null one.
    if (object) {
        std::lock_guard lock(kernel.mutex_);
        ++kernel.loads_[key];
    }
    return object;
}

zrTaskId Kernel::tableCurrentTask(const zrKernelTable* table) {
    return of(table).currentTask();
}

std::string toUtf8(const char16_t* text, size_t units) {
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        uint32_t c = text[i];
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
        // below as F0 9F 98 80. A surrogate without its partner is encoded by itself in three
        // bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // For example, U+00E9 becomes C3 A9: the upper bits go into the lead byte, the lower
            // six into the second.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        uint32_t c;
        size_t n;
        // The top bits of the lead byte give the length n, and the mask keeps its payload bits.
        if (b < 0x80) { c = b; n = 1; }
        else if ((b >> 5) == 6) { c = b & 0x1F; n = 2; }
        else if ((b >> 4) == 14) { c = b & 0x0F; n = 3; }
        else { c = b & 0x07; n = 4; }
        // A sequence cut off by the end of the text becomes one U+FFFD and ends the conversion, so
        // no byte past the end is read.
        if (i + n > text.size()) { out += u'\uFFFD'; break; }
        for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if (c >= 0x10000) {
            // Splits the 20 bits left after the subtraction: 0x1F600 leaves 0xF600, which gives
            // D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace zrhost
