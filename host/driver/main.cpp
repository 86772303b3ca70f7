// zrhost: plays the kernel and the language runtime around the two package
// libraries.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "driver/frame_demo.h"
#include "driver/program_command.h"
#include "driver/scan_command.h"

namespace {

// The 2 is the exit status of a bad command line, handed straight back by run.
int usage() {
    std::fprintf(stderr,
                 "usage: zrhost demo [MODULE_DIR]\n"
                 "       zrhost scan [--encoding NAME] [--all] [--groups N] EXPRESSION [FILE...]\n"
                 "       zrhost subs [--encoding NAME] [--times N] EXPRESSION [FILE...]\n"
                 "       zrhost run LIBRARY\n"
                 "  demo   load both modules, print their versions and method tables\n"
                 "  scan   print each match of EXPRESSION as LINE:START:LENGTH:TEXT\n"
                 "  subs   print each line after applying the substitution EXPRESSION\n"
                 "  run    load generated code built as LIBRARY and call its hx3main\n");
    return 2;
}

// Picks the command from argv[1]; the commands get argv whole or from index 2, where their own
// arguments start.
int run(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    // A ZRHOST_MODULE_DIR in the environment wins over the built-in ZR_MODULE_DIR, even when set
    // to nothing; for demo, a directory on the command line wins over both.
    const char* moduleDir = std::getenv("ZRHOST_MODULE_DIR") ? std::getenv("ZRHOST_MODULE_DIR") : ZR_MODULE_DIR;
    if (command == "demo") return zrhost::runFrameDemo(argc > 2 ? argv[2] : moduleDir);
    if (command == "scan") return zrhost::runScan(argc, argv, moduleDir);
    if (command == "subs") return zrhost::runSubs(argc, argv, moduleDir);
    if (command == "run") return zrhost::runProgramCommand(argc, argv);
    std::fprintf(stderr, "zrhost: unknown command %s\n", command.c_str());
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        // Push out what stdio still holds, so that the message follows the output that came before
        // it.
        std::fflush(stdout);
        std::fprintf(stderr, "zrhost: %s\n", e.what());
    } catch (...) {
        std::fflush(stdout);
        std::fprintf(stderr, "zrhost: stopped by an unexpected error\n");
    }
    // Both handlers end here, so an exception that gets this far gives exit status 2.
    return 2;
}
