// Runs the driver as a user would, with input in a file of its own.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace zrtest {

struct DriverResult {
    int exitCode = -1;
    std::string out;
};

inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// args go to `zrhost` as they stand (quote them); input becomes the one file.
inline DriverResult runDriver(const std::string& args, const std::string& input, const std::string& name) {
    std::string path = testing::TempDir() + "/" + name;
    {
        std::ofstream file(path, std::ios::binary);
        file << input;
    }
    DriverResult result;
    std::string command = std::string(ZR_DRIVER_PATH) + " " + args + " " + shellQuote(path) + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
        int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

}  // namespace zrtest
