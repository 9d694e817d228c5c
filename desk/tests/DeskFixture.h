#pragma once

#include "quendal/desk/testing/DeskOnFakes.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace quendal::desk {

// A desk wired to recording ports, as the main window builds it.
class DeskFixture : public ::testing::Test, protected testing::DeskOnFakes {
protected:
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
};

} // namespace quendal::desk
