// Extended attributes for the test programs that node runs: emscripten's C library has none, and
// node's file system keeps none, so every call answers as such a file system does (ENOTSUP).
#include <cerrno>
#include <cstddef>
#include <sys/types.h>

extern "C" {
ssize_t getxattr(const char*, const char*, void*, size_t)
{
    errno = ENOTSUP;
    return -1;
}

ssize_t listxattr(const char*, char*, size_t)
{
    errno = ENOTSUP;
    return -1;
}

int setxattr(const char*, const char*, const void*, size_t, int)
{
    errno = ENOTSUP;
    return -1;
}

int fsetxattr(int, const char*, const void*, size_t, int)
{
    errno = ENOTSUP;
    return -1;
}
}
