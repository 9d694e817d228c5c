#include "quendal/app/remote/RemoteAccess.h"
#include "quendal/testing/FakeClock.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quendal::app::remote {
namespace {

using Outcome = RemoteAccess::SignIn::Outcome;

class Access : public ::testing::Test {
protected:
    Access() { access.setCode("123456"); }

    quendal::testing::FakeClock clock;
    int issued = 0;
    RemoteAccess access{clock, [this] { return "token" + std::to_string(++issued); }};
};

TEST_F(Access, TheRightCodeOpensASessionThatANewCodeEnds)
{
    const RemoteAccess::SignIn in = access.signIn("10.0.0.5", "123456");
    ASSERT_EQ(in.outcome, Outcome::accepted);
    EXPECT_TRUE(access.isSignedIn(in.token));
    EXPECT_FALSE(access.isSignedIn("token2"));
    EXPECT_FALSE(access.isSignedIn(""));

    access.setCode("123456"); // the same code again keeps the sessions
    EXPECT_TRUE(access.isSignedIn(in.token));
    access.setCode("654321");
    EXPECT_FALSE(access.isSignedIn(in.token));
    EXPECT_EQ(access.signIn("10.0.0.5", "123456").outcome, Outcome::wrongCode);
}

TEST_F(Access, FiveWrongCodesLockThatAddressOutForAMinuteAndNoOther)
{
    for (int i = 0; i < kWrongCodesBeforeLockOut; ++i) {
        EXPECT_EQ(access.signIn("10.0.0.5", "000000").outcome, Outcome::wrongCode) << i;
    }
    // Even the right code is not heard now, and the wait counts down.
    RemoteAccess::SignIn locked = access.signIn("10.0.0.5", "123456");
    EXPECT_EQ(locked.outcome, Outcome::lockedOut);
    EXPECT_EQ(locked.waitSeconds, 60);
    EXPECT_EQ(access.signIn("10.0.0.6", "123456").outcome, Outcome::accepted);

    clock.advanceMs(59'500);
    locked = access.signIn("10.0.0.5", "123456");
    EXPECT_EQ(locked.outcome, Outcome::lockedOut);
    EXPECT_EQ(locked.waitSeconds, 1);

    clock.advanceMs(500);
    EXPECT_EQ(access.signIn("10.0.0.5", "123456").outcome, Outcome::accepted);
}

TEST_F(Access, ARightCodeClearsTheWrongOnesBeforeIt)
{
    for (int i = 0; i < kWrongCodesBeforeLockOut - 1; ++i) {
        access.signIn("10.0.0.5", "000000");
    }
    ASSERT_EQ(access.signIn("10.0.0.5", "123456").outcome, Outcome::accepted);
    EXPECT_EQ(access.signIn("10.0.0.5", "000000").outcome, Outcome::wrongCode);
    EXPECT_EQ(access.signIn("10.0.0.5", "123456").outcome, Outcome::accepted);
}

TEST_F(Access, KeepsTheNewestSessionsAndForgetsTheOldestBeyondTheLimit)
{
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i <= kMaxSessions; ++i) {
        tokens.push_back(access.signIn("10.0.0.5", "123456").token);
    }
    EXPECT_FALSE(access.isSignedIn(tokens.front()));
    EXPECT_TRUE(access.isSignedIn(tokens[1]));
    EXPECT_TRUE(access.isSignedIn(tokens.back()));
}

TEST_F(Access, WithNoCodeSetNothingOpens)
{
    RemoteAccess none(clock);
    EXPECT_EQ(none.signIn("10.0.0.5", "").outcome, Outcome::wrongCode);
}

TEST(AccessSecrets, CodesAreSixDigitsAndTokensAre128BitsOfHexThatDiffer)
{
    std::set<std::string> tokens;
    for (int i = 0; i < 20; ++i) {
        const std::string code = makeAccessCode();
        EXPECT_TRUE(isAccessCode(code)) << code;
        const std::string token = makeSessionToken();
        EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{32}"))) << token;
        tokens.insert(token);
    }
    EXPECT_EQ(tokens.size(), 20u);
    EXPECT_FALSE(isAccessCode("12345"));
    EXPECT_FALSE(isAccessCode("12345a"));
    EXPECT_FALSE(isAccessCode("1234567"));
}

TEST(RateWindowTest, AdmitsTheLimitInAnyWindowAndMoreOnlyAsTheOldestLeaveIt)
{
    RateWindow window(3, 1000);
    EXPECT_TRUE(window.admit(0));
    EXPECT_TRUE(window.admit(10));
    EXPECT_TRUE(window.admit(999));
    EXPECT_FALSE(window.admit(999));
    EXPECT_TRUE(window.admit(1000)); // the first has left the window
    EXPECT_FALSE(window.admit(1009));
    EXPECT_TRUE(window.admit(1010));
}

} // namespace
} // namespace quendal::app::remote
