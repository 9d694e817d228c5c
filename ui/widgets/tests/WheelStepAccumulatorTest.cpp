#include "quendal/ui/widgets/WheelStepAccumulator.h"

#include "quendal/testing/NamedCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::ui {
namespace {

using quendal::testing::PrintTo;

struct AccumulatorCase {
    std::string name;
    int unitsPerStep;
    std::vector<int> deltas;
    std::vector<int> steps; // what each delta yields
};

class WheelStepAccumulation : public ::testing::TestWithParam<AccumulatorCase> {};

TEST_P(WheelStepAccumulation, YieldsWholeStepsTowardTheUser)
{
    const AccumulatorCase& c = GetParam();
    WheelStepAccumulator acc(c.unitsPerStep);
    std::vector<int> got;
    for (const int d : c.deltas) {
        got.push_back(acc.take(d));
    }
    EXPECT_EQ(got, c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Deltas, WheelStepAccumulation,
    ::testing::Values(
        AccumulatorCase{"NotchAwayIsOneLeverStepBack", 120, {120}, {-1}},
        AccumulatorCase{"NotchTowardIsOneLeverStepForward", 120, {-120}, {1}},
        AccumulatorCase{"NotchIsFifteenWheelDegrees", 8, {-120, 120}, {15, -15}},
        AccumulatorCase{"FastSpinCarriesSeveralNotches", 120, {-360}, {3}},
        AccumulatorCase{"HighResolutionPartsAddUp", 120, {-40, -40, -40, -40}, {0, 0, 1, 0}},
        AccumulatorCase{"PartDegreesAddUp", 8, {3, 3, 3, 7}, {0, 0, -1, -1}},
        AccumulatorCase{"ReversalDropsTheOtherWaysRemainder", 120, {-100, 60, 60}, {0, 0, -1}},
        AccumulatorCase{"ExtremeDeltaDoesNotOverflow", 8, {-2147483647 - 1, 7}, {268435456, 0}}),
    quendal::testing::caseName);

} // namespace
} // namespace quendal::ui
