// dentara-cli run as a process of its own in a benchmark loop: the whole command as a user
// starts it, its standard output thrown away.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace dentara::bench {

// Runs `args` (the program's path first) once per iteration. Reports the processes' own
// processor time per run as `process_cpu_ms`, which a busy machine does not stretch as it
// does the wall-clock time.
inline void runProcess(benchmark::State& state, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto childSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    };
    const double before = childSeconds();
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("dentara-cli could not be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("dentara-cli failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["process_cpu_ms"] = (childSeconds() - before) * 1e3 / runs;
}

}  // namespace dentara::bench
