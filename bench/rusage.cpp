// Runs a command with its output thrown away and prints the minor page faults,
// the peak resident memory (KiB) and the processor time (user and system, in
// microseconds) of its process, from the kernel's own count (wait4):
// tagskop-bench-rusage COMMAND [ARGUMENTS...].
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: tagskop-bench-rusage COMMAND [ARGUMENTS...]\n", stderr);
        return 2;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const int sink = ::open("/dev/null", O_WRONLY);
        ::dup2(sink, STDOUT_FILENO);
        ::dup2(sink, STDERR_FILENO);
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return 1;
    const long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec
                     + usage.ru_stime.tv_usec;
    std::printf("%ld %ld %ld\n", usage.ru_minflt, usage.ru_maxrss, cpu);
    return WIFEXITED(status) && WEXITSTATUS(status) == 127 ? 1 : 0;
}
