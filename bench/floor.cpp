// The floor under a run of tagskop-dump: the system calls that the dump makes
// for each file (stat, open, fstat, flock, one pread of at most 16 KiB,
// close) and nothing else, then the bytes of the file OUTPUT written to
// standard output in pieces of 64 KiB, as the dump writes its own. bench/run
// times it beside the dump on the same files, with the dump's output of them
// as OUTPUT: what the dump takes beyond it is its own work.
// Usage: tagskop-bench-floor OUTPUT FILE...
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char block[16 * 1024];
char piece[64 * 1024];

void TouchFile(const char* path)
{
    struct stat status {};
    if (::stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    if (::fstat(fd, &status) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const off_t size = status.st_size < off_t{sizeof block} ? status.st_size : off_t{sizeof block};
        if (::pread(fd, block, static_cast<size_t>(size), 0) < 0) {
            ::close(fd);
            return;
        }
    }
    ::close(fd);
}

bool CopyOutput(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got <= 0)
            break;
        if (::write(STDOUT_FILENO, piece, static_cast<size_t>(got)) != got)
            break;
    }
    ::close(fd);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    for (int i = 2; i < argc; ++i)
        TouchFile(argv[i]);
    return CopyOutput(argv[1]) ? 0 : 1;
}
