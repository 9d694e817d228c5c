#pragma once

#include "quendal/desk/Desk.h"
#include "quendal/desk/LampLevels.h"
#include "quendal/desk/testing/DeskFakes.h"
#include "quendal/testing/FakeClock.h"

namespace quendal::desk::testing {

// A whole desk on the recording ports and a clock that moves only when told: the base of
// every test of the desk and of what is built on it. No timer fires by itself.
struct DeskOnFakes {
    quendal::testing::FakeClock clock;
    RecordingDeskOutput output;
    LampLevels lamps;
    RecordingEventLog log;
    MapPreferences preferences;
    RecordingToolTips toolTips;
    Desk desk{clock, DeskPorts{output, lamps, log, preferences, toolTips}};
};

} // namespace quendal::desk::testing
