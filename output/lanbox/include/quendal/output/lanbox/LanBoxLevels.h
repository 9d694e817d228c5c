#pragma once

#include "quendal/output/LevelOutput.h"
#include "quendal/output/lanbox/cQZLanBoxUDPsocket.h"

namespace quendal::output::lanbox {

// A level is one channel write, on the dimmer's own number: the LanBox takes no start
// address. A socket that is not bound sends nothing.
class LanBoxLevels final : public LevelOutput {
public:
    explicit LanBoxLevels(cQZLanBoxUDPsocket& socket) : socket_(socket) {}

    void sendLevel(int dimmer, std::int64_t level) override
    {
        if (socket_.isConnected()) {
            socket_.setDMXvalue(dimmer, level);
        }
    }

private:
    cQZLanBoxUDPsocket& socket_;
};

} // namespace quendal::output::lanbox
