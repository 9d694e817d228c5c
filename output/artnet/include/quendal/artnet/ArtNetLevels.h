#pragma once

#include "quendal/artnet/cQZArtNetSocket_monoport.h"
#include "quendal/output/LevelOutput.h"

#include <cstdint>
#include <span>

namespace quendal::output::artnet {

// A level is one byte of the frame, on channel dimmer + the start address. The socket is not
// asked whether it is connected: it keeps the frame either way.
class ArtNetLevels final : public LevelOutput {
public:
    explicit ArtNetLevels(cQZArtNetSocket_monoport& socket) : socket_(socket) {}

    std::int64_t startAddressZeroBased() const { return start_; }
    void setStartAddressZeroBased(std::int64_t offset) { start_ = offset; }

    void sendLevel(int dimmer, std::int64_t level) override
    {
        const auto byte = static_cast<std::uint8_t>(level);
        socket_.setDMXvalues(dimmer + start_, std::span<const std::uint8_t>(&byte, 1));
    }

private:
    cQZArtNetSocket_monoport& socket_;
    std::int64_t start_ = 0;
};

} // namespace quendal::output::artnet
