#pragma once

#include "quendal/app/midi/MidiBackend.h"
#include "quendal/app/midi/MidiDeskPort.h"
#include "quendal/app/midi/MidiSurface.h"
#include "quendal/testing/FakeClock.h"

#include <cmath>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quendal::app::midi::testing {

// A desk that keeps what it is told and reports each change at once, from inside the call,
// as the desk does. `log` reads "lever 3 129", "wheel 0 -2", "lock 5 1".
class FakeMidiDesk final : public MidiDeskPort {
public:
    DeskLevels levels() const override { return state; }
    void setLever(int dimmer, std::int64_t level) override
    {
        log.push_back("lever " + std::to_string(dimmer) + " " + std::to_string(level));
        state.levers.at(static_cast<std::size_t>(dimmer)) = level;
        changed();
    }
    void turnWheel(int wheel, double degrees) override
    {
        std::ostringstream line;
        line << "wheel " << wheel << " " << degrees;
        log.push_back(line.str());
        double& angle = state.wheels.at(static_cast<std::size_t>(wheel));
        angle = std::fmod(angle + degrees + 360.0, 360.0);
        changed();
    }
    void setLock(int dimmer, bool locked) override
    {
        log.push_back("lock " + std::to_string(dimmer) + " " + (locked ? "1" : "0"));
        state.locks.at(static_cast<std::size_t>(dimmer)) = locked;
        changed();
    }
    // Another hand (the mouse, a shaft, OSC) moves a lever.
    void otherHandSetsLever(int dimmer, std::int64_t level)
    {
        state.levers.at(static_cast<std::size_t>(dimmer)) = level;
        changed();
    }
    void changed()
    {
        if (onChange) {
            onChange();
        }
    }

    DeskLevels state;
    std::vector<std::string> log;
    std::function<void()> onChange;
};

inline std::string shippedProfileText(const std::string& file)
{
    std::ifstream in(std::string(QUENDAL_MIDI_PROFILE_DIR) + "/" + file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline MidiProfile profileOf(const std::string& text)
{
    auto parsed = parseProfile(text);
    if (auto* fault = std::get_if<ProfileFault>(&parsed)) {
        throw std::runtime_error(fault->describe("profile"));
    }
    return std::get<MidiProfile>(std::move(parsed));
}

// A MIDI system whose ports a test plugs in and out.
class FakeBackend final : public MidiBackend {
public:
    std::string systemName() const override { return "JACK"; }
    std::vector<std::string> inputs() override { return inputPorts; }
    std::vector<std::string> outputs() override { return outputPorts; }
    bool openInput(const std::string& name) override
    {
        openedInput = name;
        return true;
    }
    void closeInput() override { openedInput.clear(); }
    bool openOutput(const std::string& name) override
    {
        openedOutput = name;
        return true;
    }
    void closeOutput() override { openedOutput.clear(); }
    void send(std::span<const std::uint8_t> message) override { sent.emplace_back(message.begin(), message.end()); }

    void plug(const std::string& name)
    {
        inputPorts.push_back(name);
        outputPorts.push_back(name);
        portsChanged();
    }
    void unplug(const std::string& name)
    {
        std::erase(inputPorts, name);
        std::erase(outputPorts, name);
        portsChanged();
    }
    void surfaceSends(std::vector<std::uint8_t> bytes) { received(bytes); }

    std::vector<std::string> inputPorts, outputPorts;
    std::string openedInput, openedOutput;
    std::vector<std::vector<std::uint8_t>> sent;
};

// A surface on a fake desk and clock, recording what it sends back.
struct SurfaceRig {
    explicit SurfaceRig(const MidiProfile& profile)
        : surface(profile, desk, clock, clock, [this](std::span<const std::uint8_t> bytes) {
              sent.emplace_back(bytes.begin(), bytes.end());
          })
    {
        desk.onChange = [this] { surface.deskChanged(); };
    }

    void play(std::vector<std::uint8_t> bytes) { surface.receive(bytes); }

    quendal::testing::FakeClock clock;
    FakeMidiDesk desk;
    std::vector<std::vector<std::uint8_t>> sent;
    MidiSurface surface;
};

} // namespace quendal::app::midi::testing
