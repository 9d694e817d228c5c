#include "quendal/platform/DescriptorLimit.h"

#include <cerrno>
#include <fstream>

#include <sys/resource.h>

namespace quendal {

namespace {

std::uint64_t shown(rlim_t value)
{
    return value == RLIM_INFINITY ? UINT64_MAX : std::uint64_t(value);
}

DescriptorLimit current()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return {};
    }
    return {shown(limit.rlim_cur), shown(limit.rlim_max)};
}

// The most descriptors the kernel lets any process have; RLIMIT_NOFILE cannot go above it.
rlim_t kernelCeiling()
{
    std::ifstream file("/proc/sys/fs/nr_open");
    unsigned long long ceiling = 0;
    if (file >> ceiling && ceiling > 0) {
        return rlim_t(ceiling);
    }
    // The kernel's default ceiling.
    return 1024 * 1024;
}

} // namespace

DescriptorLimitRaise raiseDescriptorLimit()
{
    DescriptorLimitRaise raise;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        raise.error = errno;
        return raise;
    }
    raise.before = {shown(limit.rlim_cur), shown(limit.rlim_max)};
    rlim_t wanted = limit.rlim_max;
    if (wanted == RLIM_INFINITY) {
        wanted = kernelCeiling();
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) {
        raise.after = raise.before;
        return raise;
    }
    limit.rlim_cur = wanted;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        raise.error = errno;
    }
    raise.after = current();
    return raise;
}

} // namespace quendal
