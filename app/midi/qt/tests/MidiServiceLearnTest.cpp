// The service's learning on a fake MIDI system: what is learned is kept in the user's folder
// and played by the running surface at once, and again by the next start.

#include "MidiFixture.h"

#include "quendal/app/midi/MidiService.h"
#include "quendal/testing/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace quendal::app::midi;
using namespace quendal::app::midi::testing;

TEST(MidiServiceLearning, ALearnedControlPlaysAtOnceAndAgainAfterARestart)
{
    quendal::testing::TemporaryFolder folder;
    const std::filesystem::path user = folder.path() / "org.quendal.Quendal.midi";
    quendal::testing::FakeClock clock;
    FakeMidiDesk desk;
    std::vector<std::string> log;
    FakeBackend* backend = nullptr;
    // Each backend made is kept in backend, so after the restart the test drives the new one; each
    // offers a single "Surface" port both ways.
    const MidiService::OpenBackend open = [&backend](const std::string&) {
        auto made = std::make_unique<FakeBackend>();
        made->inputPorts = made->outputPorts = {"Surface"};
        backend = made.get();
        return std::variant<std::unique_ptr<MidiBackend>, std::string>(std::unique_ptr<MidiBackend>(std::move(made)));
    };
    const auto logLine = [&log](const std::string& line) { log.push_back(line); };
    MidiSettings settings;
    settings.enabled = true;
    settings.api = "jack";
    settings.input = settings.output = "Surface";

    {
        MidiService service(desk, clock, clock, logLine, {QUENDAL_MIDI_PROFILE_DIR}, open, user);
        int told = 0;
        service.statusChanged = [&told] { ++told; };
        service.apply(settings);
        service.startLearning();
        ASSERT_TRUE(service.learning());
        // Wheel 3 is the target; the surface's next control is learned for it.
        service.learnPicked({Action::wheel, 3});
        // Reset so only notices caused by the learned message are counted.
        told = 0;
        backend->surfaceSends({0xB0, 80, 1});
        EXPECT_FALSE(service.learning());
        EXPECT_GE(told, 1) << "the window hears that learning is over";
        EXPECT_EQ(service.learnStatus(), "Learned CC 80 on channel 1 for Blue shaft wheel");
        EXPECT_EQ(service.profiles(), (std::vector<std::string>{"Generic", "Korg nanoKONTROL2", "Mackie Control"}));
        // The message that was learned does not move the desk; the next one does, value 2 giving
        // "wheel 3 2".
        EXPECT_TRUE(desk.log.empty());
        backend->surfaceSends({0xB0, 80, 2});
        EXPECT_EQ(desk.log, std::vector<std::string>{"wheel 3 2"});
    }
    // A new service over the same user folder must find the saved profile: CC 80 at 127 plays
    // wheel 3 as -1.
    MidiService again(desk, clock, clock, logLine, {QUENDAL_MIDI_PROFILE_DIR}, open, user);
    again.apply(settings);
    backend->surfaceSends({0xB0, 80, 127});
    EXPECT_EQ(desk.log.back(), "wheel 3 -1");
    EXPECT_EQ(again.learnStatus(), "");

    // Never applied, so there is no link, and startLearning leaves kLearnNeedsSurface as the
    // learning text.
    MidiService off(desk, clock, clock, logLine, {QUENDAL_MIDI_PROFILE_DIR}, open, user);
    off.startLearning();
    EXPECT_FALSE(off.learning());
    EXPECT_EQ(off.learnStatus(), kLearnNeedsSurface);
}

} // namespace
