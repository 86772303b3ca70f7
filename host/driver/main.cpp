// zrhost: plays the kernel and the language runtime around the two package
// libraries.
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/frame_demo.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: zrhost demo [MODULE_DIR]\n"
                 "  demo   load both modules, print their versions and method tables\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    if (command == "demo") return zrhost::runFrameDemo(argc > 2 ? argv[2] : ZR_MODULE_DIR);
    return usage();
}
