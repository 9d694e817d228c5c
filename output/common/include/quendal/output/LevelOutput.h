#pragma once

#include <cstdint>

namespace quendal::output {

// How one output puts a dimmer's asserted level on the wire: a LanBox channel write, one
// byte of an Art-Net or sACN frame at its start address, or whatever another device takes.
// The desk's output route passes each level to the live one.
class LevelOutput {
public:
    virtual ~LevelOutput() = default;
    virtual void sendLevel(int dimmer, std::int64_t level) = 0;
};

} // namespace quendal::output
