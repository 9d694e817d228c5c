#pragma once

#include "quendal/desk/Desk.h"
#include "quendal/desk/LampLevels.h"
#include "quendal/desk/testing/DeskFakes.h"
#include "quendal/testing/FakeClock.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace quendal::desk {

// A desk wired to recording ports, as the main window builds it.
class DeskFixture : public ::testing::Test {
protected:
    DeskFixture() : desk(clock, DeskPorts{output, lamps, log, preferences, toolTips}) {}

    void lockDimmers(std::initializer_list<int> dimmers)
    {
        for (const int n : dimmers) {
            desk.lockType_Action(n, true);
        }
        log.lines.clear();
    }

    // Levers set as a shaft or bulk action would, with the assertions that caused forgotten.
    void setLevers(std::initializer_list<std::pair<int, std::int64_t>> levels)
    {
        for (const auto& [n, v] : levels) {
            desk.slider(n).setValue(v);
        }
        output.calls.clear();
    }

    void forgetRecords()
    {
        output.calls.clear();
        log.lines.clear();
    }

    quendal::testing::FakeClock clock;
    testing::RecordingDeskOutput output;
    LampLevels lamps;
    testing::RecordingEventLog log;
    testing::MapPreferences preferences;
    testing::RecordingToolTips toolTips;
    Desk desk;
};

} // namespace quendal::desk
