#include "quendal/output/panel/LiveOutputRoute.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quendal::output::panel {
namespace {

using desk::OutputStatusType;

// An output that notes each level it was given, under its own name.
class NotingOutput final : public LevelOutput {
public:
    NotingOutput(std::string name, std::vector<std::string>& notes) : name_(std::move(name)), notes_(notes) {}
    void sendLevel(int dimmer, std::int64_t level) override
    {
        notes_.push_back(name_ + " " + std::to_string(dimmer) + "=" + std::to_string(level));
    }

private:
    std::string name_;
    std::vector<std::string>& notes_;
};

// An output the desk's enumeration does not name, as one added later would be.
constexpr auto kLaterOutput = static_cast<OutputStatusType>(4);

class LiveOutputRouteTest : public ::testing::Test {
protected:
    LiveOutputRouteTest()
    {
        route_.add(OutputStatusType::artNet, artNet_);
        route_.add(OutputStatusType::lanBox, lanBox_);
        route_.add(kLaterOutput, later_);
    }

    std::vector<std::string> notes_;
    NotingOutput artNet_{"artNet", notes_};
    NotingOutput lanBox_{"lanBox", notes_};
    NotingOutput later_{"later", notes_};
    LiveOutputRoute route_;
};

TEST_F(LiveOutputRouteTest, EachLevelGoesToTheOutputTheStatusNamesAndNowhereElse)
{
    route_.sendLevel(1, 10); // nothing is live at first
    route_.outputStatusChanged(OutputStatusType::lanBox);
    route_.sendLevel(2, 20);
    route_.outputStatusChanged(kLaterOutput);
    route_.sendLevel(3, 30);
    route_.outputStatusChanged(OutputStatusType::sacn); // no output joined under it
    route_.sendLevel(4, 40);
    route_.outputStatusChanged(OutputStatusType::artNet);
    route_.sendLevel(5, 255);
    route_.outputStatusChanged(OutputStatusType::notConnected);
    route_.sendLevel(6, 60);

    EXPECT_EQ(notes_, (std::vector<std::string>{"lanBox 2=20", "later 3=30", "artNet 5=255"}));
}

TEST_F(LiveOutputRouteTest, AnOutputThatLeftGetsNothingAndOneThatJoinsWhileItsStatusHoldsIsLive)
{
    route_.outputStatusChanged(OutputStatusType::lanBox);
    route_.remove(lanBox_);
    route_.sendLevel(1, 1);
    EXPECT_TRUE(notes_.empty());

    route_.add(OutputStatusType::lanBox, lanBox_);
    route_.sendLevel(1, 2);
    EXPECT_EQ(notes_, std::vector<std::string>{"lanBox 1=2"});
}

} // namespace
} // namespace quendal::output::panel
