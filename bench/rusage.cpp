// Runs a command and prints the minor page faults, the peak resident memory
// (KiB), the processor time (user and system) and the wall time (both in
// microseconds) of its process, from the kernel's own count (wait4), and how
// it ended ("exit N", "signal N" or "stopped" where it ran past its time):
// tagskop-bench-rusage [--keep-output] [--seconds=S] [--megabytes=M] COMMAND [ARGUMENTS...].
// The command's output is thrown away, and the figures go to standard
// output; with --keep-output its standard output is kept and the figures go
// to standard error. --seconds stops it after S seconds of wall time;
// --megabytes limits its address space, so that a runaway run fails rather
// than taking the machine's memory.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopped = 0;
pid_t child = -1;

void StopChild(int)
{
    stopped = 1;
    ::kill(child, SIGKILL);
}

long Microseconds(const timespec& t)
{
    return t.tv_sec * 1000000L + t.tv_nsec / 1000;
}

// The number after prefix in argument, or -1 where the argument is not one.
double OptionValue(const char* argument, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    return std::strncmp(argument, prefix, length) == 0 ? std::atof(argument + length) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    bool keepOutput = false;
    double seconds = 0;
    double megabytes = 0;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        if (std::strcmp(argv[first], "--keep-output") == 0)
            keepOutput = true;
        else if (OptionValue(argv[first], "--seconds=") > 0)
            seconds = OptionValue(argv[first], "--seconds=");
        else if (OptionValue(argv[first], "--megabytes=") > 0)
            megabytes = OptionValue(argv[first], "--megabytes=");
        else
            break;
    }
    if (first >= argc) {
        std::fputs("usage: tagskop-bench-rusage [--keep-output] [--seconds=S] [--megabytes=M] COMMAND [ARGUMENTS...]\n",
                   stderr);
        return 2;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    child = ::fork();
    if (child == 0) {
        const int sink = ::open("/dev/null", O_WRONLY);
        if (!keepOutput)
            ::dup2(sink, STDOUT_FILENO);
        ::dup2(sink, STDERR_FILENO);
        if (megabytes > 0) {
            const auto bytes = static_cast<rlim_t>(megabytes * 1024 * 1024);
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execvp(argv[first], argv + first);
        ::_exit(127);
    }
    if (child < 0)
        return 1;
    if (seconds > 0) {
        struct sigaction action{};
        action.sa_handler = StopChild;
        ::sigaction(SIGALRM, &action, nullptr); // no SA_RESTART: wait4 is interrupted and called again
        const auto whole = static_cast<time_t>(seconds);
        const itimerval timer{{0, 0}, {whole, static_cast<suseconds_t>((seconds - static_cast<double>(whole)) * 1e6)}};
        ::setitimer(ITIMER_REAL, &timer, nullptr);
    }
    int status = 0;
    rusage usage{};
    pid_t waited;
    do
        waited = ::wait4(child, &status, 0, &usage);
    while (waited < 0 && errno == EINTR);
    if (waited != child)
        return 1;
    timespec end{};
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    const long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec
                     + usage.ru_stime.tv_usec;
    char outcome[32];
    if (stopped)
        std::snprintf(outcome, sizeof outcome, "stopped");
    else if (WIFSIGNALED(status))
        std::snprintf(outcome, sizeof outcome, "signal %d", WTERMSIG(status));
    else
        std::snprintf(outcome, sizeof outcome, "exit %d", WEXITSTATUS(status));
    std::fprintf(keepOutput ? stderr : stdout, "%ld %ld %ld %ld %s\n", usage.ru_minflt, usage.ru_maxrss, cpu,
                 Microseconds(end) - Microseconds(start), outcome);
    return WIFEXITED(status) && WEXITSTATUS(status) == 127 ? 1 : 0;
}
