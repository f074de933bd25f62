// The counting fstat: forwards to the next definition (the C library's) found at the first call.
#include "FileSizeCounter.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VARNETTA_FSTAT_COUNTER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VARNETTA_FSTAT_COUNTER_OFF 1
#endif
#endif

#ifdef VARNETTA_FSTAT_COUNTER_OFF

namespace filesizecounter {
bool active() { return false; }
unsigned long long calls() { return 0; }
} // namespace filesizecounter

#else

#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

std::atomic<unsigned long long> gFstatCalls{0};

template <typename Info>
int forwardFstat(const char* name, int fd, Info* info)
{
    gFstatCalls.fetch_add(1, std::memory_order_relaxed);
    using Call = int (*)(int, Info*);
    auto next = reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return next(fd, info);
}

} // namespace

extern "C" {

int fstat(int fd, struct stat* info) noexcept
{
    return forwardFstat("fstat", fd, info);
}

// The same call under its large-file name, which some callers link to.
int fstat64(int fd, struct stat64* info) noexcept
{
    return forwardFstat("fstat64", fd, info);
}

} // extern "C"

namespace filesizecounter {

bool active()
{
    return true;
}

unsigned long long calls()
{
    return gFstatCalls.load(std::memory_order_relaxed);
}

} // namespace filesizecounter

#endif
