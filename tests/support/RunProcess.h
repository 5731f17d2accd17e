#pragma once
// Runs the roadgame executable (or another command) and collects its exit code and output.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/TempDir.h"

namespace TestSupport {

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error, interleaved
};

/// Runs a shell command line; stderr is folded into the captured output.
inline ProcessResult RunCommand(const std::string& command) {
    ProcessResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

/// Runs roadgame with the given arguments. Its default data folder is a temporary one of this
/// test program, so runs without --data-dir never touch the user's saved profile.
inline ProcessResult RunGame(const std::string& arguments) {
    static const TempDir dataHome;
    return RunCommand("XDG_DATA_HOME='" + dataHome.Path().string() + "' '" + ROADGAME_TEST_BINARY + "' " +
                      arguments);
}

}  // namespace TestSupport
