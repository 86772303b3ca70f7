// Runs generated code built as a shared object: the stand-in host makes a
// running program (kernel, zrstring, global block and runtime context with
// its recovery point), loads the object and calls its entry
//   int hx3main(const zrKernelTable* table, zrhxGcb* gcb)
// whose answer becomes the exit code. An end of the program through the
// runtime's fatal exit gives exit code 3.
#pragma once

#include <string>

namespace zrhost {

int runProgramCommand(int argc, char** argv);

}  // namespace zrhost
