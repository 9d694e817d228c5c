#include "quendal/application/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include <unistd.h>

namespace quendal::application {

namespace {

bool wanted()
{
    static const bool on = [] {
        const char* value = std::getenv("QUENDAL_STARTUP_TRACE");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return on;
}

std::string statusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(name);
    while (std::getline(status, line)) {
        if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':')
            return line.substr(line.find_first_not_of(" \t", length + 1));
    }
    return "?";
}

// Microseconds since the launch: the launcher's wall-clock stamp, or the kernel's start time
// of this process (in clock ticks since boot) against the monotonic boot-time clock.
double microsecondsSinceLaunch()
{
    if (const char* launched = std::getenv("QUENDAL_LAUNCH_TIME_NS")) {
        const long long at = std::atoll(launched);
        if (at > 0) {
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            return static_cast<double>(now - at) / 1e3;
        }
    }
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t afterName = text.rfind(')');
    if (afterName == std::string::npos)
        return -1;
    // Field 22, the start time; the fields after the name begin with field 3.
    const char* cursor = text.c_str() + afterName + 2;
    for (int field = 3; field < 22 && cursor != nullptr; ++field) {
        cursor = std::strchr(cursor, ' ');
        if (cursor != nullptr)
            ++cursor;
    }
    if (cursor == nullptr)
        return -1;
    const double startedSeconds = std::strtod(cursor, nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - startedSeconds) * 1e6;
}

} // namespace

void traceStartupPhase(const char* phase)
{
    if (!wanted())
        return;
    const double elapsed = microsecondsSinceLaunch();
    std::fprintf(stderr, "quendal: startup %-28s %9.0f us  RSS %s\n", phase, elapsed, statusField("VmRSS").c_str());
    std::fflush(stderr);
}

} // namespace quendal::application
