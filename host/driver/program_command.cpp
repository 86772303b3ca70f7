/*
 * Loads a shared object and calls its hx3main with a freshly built kernel and program.
 * runProgramCommand sets these up, and callEntry arms the recovery point and makes the call. The
 * exit status is what the entry returned, 3 after a jump to the recovery point, or 2 when the
 * arguments, the load or the symbol lookup fail.
 */
#include "driver/program_command.h"

#include <dlfcn.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "ext/string_service.h"
#include "kernel/kernel.h"
#include "program/program.h"

namespace zrhost {
namespace {

using ProgramEntry = int (*)(const zrKernelTable* table, zrhxGcb* gcb);

// Calls the entry with the recovery point of the root context set. Nothing
// with a destructor lives here between the setjmp and the call that may jump.
int callEntry(ProgramEntry entry, Program& program) {
    zrhxRecovery* recovery = program.recovery();
    if (setjmp(recovery->jump) != 0) return 3;
    return entry(program.kernel().table(), program.root());
}

}  // namespace

int runProgramCommand(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zrhost run LIBRARY\n");
        return 2;
    }
    // Destroyed in reverse order, so program and strings go before the kernel they were built on.
    Kernel kernel;
    StringService strings(kernel);
    Program program(kernel);
    void* zrstring = kernel.table()->loadExtension(kernel.table(), u"zrstring", 8, nullptr);
    program.globalBlock()->zrstring = zrstring;

    // RTLD_NOW binds the symbols here, so an unresolved one is a load error and not a stop in
    // mid-run.
    void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "zrhost: cannot load %s: %s\n", argv[2], dlerror());
        if (zrstring) zrRelease(zrstring);
        return 2;
    }
    ProgramEntry entry = nullptr;
    void* symbol = dlsym(library, "hx3main");
    static_assert(sizeof entry == sizeof symbol);
    // Copies the pointer's bytes, which avoids a direct cast from an object pointer to a function
    // pointer.
    std::memcpy(&entry, &symbol, sizeof entry);
    int rc = 2;
    if (entry) {
        std::fflush(stdout);
        rc = callEntry(entry, program);
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "zrhost: %s has no hx3main\n", argv[2]);
    }
    dlclose(library);
    if (zrstring) zrRelease(zrstring);
    return rc;
}

}  // namespace zrhost
