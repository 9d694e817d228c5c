#pragma once

#include "quendal/desk/DeskPorts.h"
#include "quendal/output/LevelOutput.h"

#include <utility>
#include <vector>

namespace quendal::output::panel {

// The desk's one way out. It exists before the desk, which is built on it, and before the
// connection panel, whose outputs join it under the outputStatus that makes each live. Every
// level the desk asserts goes to the output its outputStatus names, or nowhere.
class LiveOutputRoute final : public desk::DeskOutput {
public:
    // The output must stay until it is removed.
    void add(desk::OutputStatusType status, LevelOutput& output);
    void remove(const LevelOutput& output);

    void outputStatusChanged(desk::OutputStatusType status) override;
    void sendLevel(int dimmer, std::int64_t level) override
    {
        if (live_ != nullptr) {
            live_->sendLevel(dimmer, level);
        }
    }

private:
    void findLive();

    std::vector<std::pair<desk::OutputStatusType, LevelOutput*>> outputs_;
    desk::OutputStatusType status_ = desk::OutputStatusType::notConnected;
    LevelOutput* live_ = nullptr;
};

} // namespace quendal::output::panel
