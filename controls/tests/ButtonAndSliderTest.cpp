#include "quendal/controls/SensitivitySlider.h"
#include "quendal/controls/cClickableBevelButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quendal::controls {
namespace {

// Records the pressed state the clicked listener sees.
struct ButtonFixture {
    explicit ButtonFixture(bool down) : button(down)
    {
        button.clicked = [this] { seenAtClick.push_back(button.isDown()); };
        button.pressedChanged = [this] { ++stateChanges; };
    }

    cClickableBevelButton button;
    std::vector<bool> seenAtClick;
    int stateChanges = 0;
};

TEST(ClickableBevelButton, UserClickFlipsTheToggleBeforeRaisingClicked)
{
    ButtonFixture up(false);
    up.button.userClick();
    EXPECT_EQ(up.seenAtClick, std::vector<bool>{true});

    ButtonFixture down(true);
    down.button.userClick();
    EXPECT_EQ(down.seenAtClick, std::vector<bool>{false});
    EXPECT_EQ(down.stateChanges, 1);
}

TEST(ClickableBevelButton, ProgrammaticClickRaisesClickedWithoutChangingTheState)
{
    for (const bool initiallyDown : {false, true}) {
        ButtonFixture f(initiallyDown);
        f.button.click();
        EXPECT_EQ(f.seenAtClick, std::vector<bool>{initiallyDown});
        EXPECT_EQ(f.button.isDown(), initiallyDown);
        EXPECT_EQ(f.stateChanges, 0);
    }
}

TEST(ClickableBevelButton, SettingTheSameStateIsNotAChange)
{
    ButtonFixture f(true);
    f.button.setDown(true);
    EXPECT_EQ(f.stateChanges, 0);
    f.button.setDown(false);
    EXPECT_EQ(f.stateChanges, 1);
    EXPECT_TRUE(f.seenAtClick.empty());
}

TEST(SensitivitySlider, SliderValueRoundsToTheNearestTenthWithHalvesUp)
{
    struct Band {
        std::int64_t first;
        std::int64_t last;
        std::int64_t stored;
    };
    const std::vector<Band> bands = {{10, 14, 1}, {15, 24, 2}, {45, 54, 5}, {85, 94, 9}, {95, 100, 10}};
    for (const Band& b : bands) {
        for (std::int64_t v = b.first; v <= b.last; ++v) {
            EXPECT_EQ(sensitivityFromSliderValue(v), b.stored) << "slider " << v;
        }
    }
}

TEST(SensitivitySlider, StoredSensitivityPlacesTheSlider)
{
    EXPECT_EQ(sliderValueFromSensitivity(7), 70);
    EXPECT_EQ(sliderValueFromSensitivity(1), 10);
    EXPECT_EQ(sliderValueFromSensitivity(std::nullopt), 50);
    EXPECT_EQ(sliderValueFromSensitivity(INT64_MAX), INT64_MAX);
}

} // namespace
} // namespace quendal::controls
