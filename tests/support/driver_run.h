// Runs the driver as a user would, with input in a file of its own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// What a program run left: exit status (minus the signal number when a
// signal ended it), standard output and error, and its peak memory in kB.
struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    long peakKb = 0;
};

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A path under the test's temporary folder, unique to this process and name.
inline std::string tempPath(const std::string& name) {
    return testing::TempDir() + "/zrt" + std::to_string(getpid()) + "_" + name;
}

// Runs program (found on PATH when it has no slash) with args, standard
// input from the bytes given, without a shell.
inline ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::string& input = {}) {
    static int runs = 0;
    const std::string base = tempPath(std::string("run").append(std::to_string(++runs)));
    const std::string in = base + ".in", out = base + ".out", err = base + ".err";
    writeWhole(in, input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProcessResult result;
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
            result.peakKb = usage.ru_maxrss;
        }
    }
    result.out = readWhole(out);
    result.err = readWhole(err);
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    return result;
}

inline ProcessResult runZrhost(const std::vector<std::string>& args, const std::string& input = {}) {
    return runProcess(ZR_DRIVER_PATH, args, input);
}

}  // namespace zrtest
