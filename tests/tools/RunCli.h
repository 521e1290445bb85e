// Runs the itmdecl-cli program itself, as a user's shell would, for the tests that
// check what main() adds around a command: exit statuses, standard output and error.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

namespace testsupport {

struct CliRun {
    int status;  // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program (`words[0]`, looked up on PATH when it has no slash) with the other words as its
// arguments, in the folder `cwd` (the test's own when empty), with `env` ("NAME=VALUE") set over the
// test's own environment. Standard output goes to `outPath` when given (and is then not read back),
// otherwise to a file that is read back, as is standard error. A program still running after
// `limit` is killed, so a hang fails the test instead of stopping the run: status -1 then.
inline CliRun runProgramWithin(std::vector<std::string> words, const std::vector<std::string>& env,
                               const std::string& cwd, const std::string& outPath,
                               std::chrono::milliseconds limit) {
    TempDir io;
    const std::string out = outPath.empty() ? io.file("out") : outPath;
    const std::string err = io.file("err");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> vars(env);
    for (char** e = environ; *e; ++e) {
        const std::string var(*e);
        const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& v) {
            return var.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
        });
        if (!replaced) vars.push_back(var);
    }
    std::vector<char*> envp;
    for (std::string& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {-2, "", "cannot start " + words[0]};
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return {-1, outPath.empty() ? readWholeFile(out) : "", readWholeFile(err) + "(did not finish)"};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            outPath.empty() ? readWholeFile(out) : "", readWholeFile(err)};
}

// Runs itmdecl-cli with `args` in the folder `cwd` (the test's own when empty). Standard
// output goes to `outPath` when given (and is then not read back), otherwise to a file of
// a folder of its own that is read back, as is standard error.
inline CliRun runCli(const std::vector<std::string>& args, const std::string& cwd = {},
                     const std::string& outPath = {}) {
    std::vector<std::string> words{ITMDECL_CLI_EXE};
    words.insert(words.end(), args.begin(), args.end());
    return runProgramWithin(std::move(words), {}, cwd, outPath, std::chrono::minutes(5));
}

// Runs a command's function in this process with `args`, its output streams read back.
inline CliRun runCommand(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
                         const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = command(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace testsupport
