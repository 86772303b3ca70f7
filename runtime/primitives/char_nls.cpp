/*
 * Finds the kernel's national-language object and loads its Unicode database on demand. The handle
 * in nls->udb is shared between threads, so it is published by an atomic exchange that succeeds
 * only from null.
 */
#include "primitives/char_nls.h"

#include "strings/kernel_global.h"
#include "zr/object.h"

namespace hx3::chars {

namespace {

constexpr char16_t kUnicodeDatabase[] = u"zrnlsudb";
constexpr uint32_t kUnicodeDatabaseLength = sizeof(kUnicodeDatabase) / sizeof(char16_t) - 1;
static_assert(kUnicodeDatabaseLength == 8);

}  // namespace

zrNls* kernelNls() {
    const zrKernelTable* table = hx3::kernel();
    return table ? table->nls : nullptr;
}

void ensureUnicodeDatabase(zrNls* nls) {
    // Acquire pairs with the exchange below: a thread that sees the handle also sees what it
    // points to.
    if (__atomic_load_n(&nls->udb, __ATOMIC_ACQUIRE) != nullptr) return;
    const zrKernelTable* table = nls->kernel ? nls->kernel : hx3::kernel();
    if (!table || !table->loadExtension) return;
    void* loaded = table->loadExtension(table, kUnicodeDatabase, kUnicodeDatabaseLength, nullptr);
    if (!loaded) return;
    void* expected = nullptr;
    if (!__atomic_compare_exchange_n(&nls->udb, &expected, loaded, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE))
        zrRelease(loaded);  // another thread published its handle first
}

}  // namespace hx3::chars
