#include "quendal/platform/DescriptorLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace quendal {
namespace {

// Every case starts from the limit the program was given and leaves it so; only the soft
// limit is lowered here, since a lowered hard limit cannot be raised again without root.
class DescriptorLimitRaising : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original_), 0); }
    void TearDown() override { ::setrlimit(RLIMIT_NOFILE, &original_); }

    static void setSoft(rlim_t soft)
    {
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        limit.rlim_cur = soft;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }

    rlimit original_{};
};

// Opens descriptors until `count` are open or the limit refuses one; the number opened.
int openDescriptors(int count)
{
    std::vector<int> opened;
    for (int i = 0; i < count; ++i) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            break;
        }
        opened.push_back(fd);
    }
    for (const int fd : opened) {
        ::close(fd);
    }
    return int(opened.size());
}

TEST_F(DescriptorLimitRaising, ALowSoftLimitIsRaisedToTheHardOneAndMoreDescriptorsOpen)
{
    if (original_.rlim_max != RLIM_INFINITY && original_.rlim_max < 512) {
        GTEST_SKIP() << "the hard limit leaves no room to raise into";
    }
    setSoft(64);
    ASSERT_LT(openDescriptors(200), 64) << "the lowered limit holds before the raise";

    const DescriptorLimitRaise raise = raiseDescriptorLimit();

    EXPECT_EQ(raise.error, 0);
    EXPECT_EQ(raise.before.soft, 64u);
    EXPECT_EQ(raise.before.hard, raise.after.hard) << "the hard limit is never touched";
    rlimit now{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(raise.after.soft, now.rlim_cur == RLIM_INFINITY ? UINT64_MAX : now.rlim_cur);
    if (original_.rlim_max != RLIM_INFINITY) {
        EXPECT_EQ(now.rlim_cur, original_.rlim_max);
    } else {
        EXPECT_GT(now.rlim_cur, 64u) << "an endless hard limit is met with the kernel's ceiling";
    }
    EXPECT_EQ(openDescriptors(200), 200);
}

TEST_F(DescriptorLimitRaising, ASoftLimitAlreadyAtTheHardOneIsLeftAlone)
{
    if (original_.rlim_max == RLIM_INFINITY) {
        GTEST_SKIP() << "an endless hard limit is not a soft limit a process can hold";
    }
    setSoft(original_.rlim_max);
    const DescriptorLimitRaise raise = raiseDescriptorLimit();
    EXPECT_EQ(raise.error, 0);
    EXPECT_EQ(raise.before.soft, raise.after.soft);
    EXPECT_EQ(raise.after.soft, original_.rlim_max);
}

// In a child of its own: lowers both limits, raises, and ends with 0 when the soft limit
// reached the lowered hard one and no further.
[[noreturn]] void raiseUnderALoweredHardLimit()
{
    rlimit lowered{};
    lowered.rlim_cur = 50;
    lowered.rlim_max = 300;
    if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) {
        std::_Exit(2);
    }
    const DescriptorLimitRaise raise = raiseDescriptorLimit();
    rlimit now{};
    ::getrlimit(RLIMIT_NOFILE, &now);
    const bool raised = raise.error == 0 && raise.before.soft == 50 && raise.after.soft == 300 &&
                        now.rlim_cur == 300 && now.rlim_max == 300;
    std::_Exit(raised ? 0 : 1);
}

// A lowered hard limit is the ceiling, not the system's: run in a child, since the parent
// could not get its hard limit back.
TEST(DescriptorLimitRaisingInAChild, AHardLimitBelowTheUsualIsTheCeiling)
{
    EXPECT_EXIT(raiseUnderALoweredHardLimit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace quendal
