#include "MidiFixture.h"

#include "quendal/app/midi/MidiLearn.h"
#include "quendal/app/midi/MidiLink.h"
#include "quendal/app/midi/MidiProfileLibrary.h"
#include "quendal/testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using namespace quendal::app::midi;
using namespace quendal::app::midi::testing;
using LearnBytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// A surface on a fake system and desk, playing a shipped profile, whose learned profiles go
// to a user's folder of the test's, read after the shipped ones as the program reads them.
struct LearnRig {
    explicit LearnRig(const std::string& profile, fs::path userFolder = {})
        : user(userFolder.empty() ? folder.path() / "org.quendal.Quendal.midi" : std::move(userFolder)),
          library({fs::path(QUENDAL_MIDI_PROFILE_DIR), user})
    {
        desk.onChange = [this] { link.deskChanged(); };
        link.saveProfile = [this](const MidiProfile& learned) { return library.saveUserProfile(learned, user); };
        backend.inputPorts = backend.outputPorts = {"Surface"};
        MidiSettings settings;
        settings.enabled = true;
        settings.input = settings.output = "Surface";
        settings.profile = profile;
        link.apply(settings, library.find(profile));
    }
    void send(LearnBytes bytes) { backend.surfaceSends(std::move(bytes)); }
    std::vector<fs::path> userFiles() const
    {
        std::vector<fs::path> files;
        std::error_code error;
        for (fs::directory_iterator it(user, error), end; !error && it != end; it.increment(error)) {
            files.push_back(it->path().filename());
        }
        return files;
    }

    quendal::testing::TemporaryFolder folder;
    fs::path user;
    MidiProfileLibrary library;
    quendal::testing::FakeClock clock;
    FakeMidiDesk desk;
    FakeBackend backend;
    std::vector<std::string> log;
    MidiLink link{backend, desk, clock, clock, [this](const std::string& line) { log.push_back(line); }};
};

LearnBytes ccBytes(int channel, int number, int value)
{
    return {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(number),
            static_cast<std::uint8_t>(value)};
}

LearnBytes noteBytes(int channel, int number, int velocity)
{
    return {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(number),
            static_cast<std::uint8_t>(velocity)};
}

LearnBytes bendBytes(int channel, int value)
{
    return {static_cast<std::uint8_t>(0xE0 | channel), static_cast<std::uint8_t>(value & 0x7F),
            static_cast<std::uint8_t>(value >> 7)};
}

LearnBytes joined(std::initializer_list<LearnBytes> messages)
{
    LearnBytes bytes;
    for (const LearnBytes& message : messages) {
        bytes.insert(bytes.end(), message.begin(), message.end());
    }
    return bytes;
}

// ---- The writer

TEST(ProfileWriter, EveryShippedProfileReadsBackFromWhatIsWritten)
{
    int profiles = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(QUENDAL_MIDI_PROFILE_DIR)) {
        SCOPED_TRACE(file.path().filename().string());
        const MidiProfile shipped = profileOf(shippedProfileText(file.path().filename().string()));
        EXPECT_EQ(profileOf(writeProfile(shipped)), shipped) << writeProfile(shipped);
        ++profiles;
    }
    EXPECT_GE(profiles, 3);
}

TEST(ProfileWriter, WhatNoShippedProfileHasRoundTripsToo)
{
    // Marks that need escaping, a fractional step, the highest channel and number, a lock
    // without feedback and a ring sharing its message with a page button.
    const MidiProfile odd = profileOf(R"(<midi-profile name="Ünïcode &amp; &quot;quotes&quot; &lt;x&gt;" page="12">
      <control message="cc" channel="16" number="127" action="wheel" target="master" encoding="binary-offset" step="0.1"/>
      <control message="cc" channel="2" number="0" action="wheel" target="3" encoding="absolute" step="2.5"/>
      <control message="note" channel="3" number="5" action="lock" target="12" feedback="no"/>
      <control message="cc" channel="3" number="5" action="lever" target="1" feedback="no"/>
      <control message="cc" channel="1" number="9" action="ring" target="1"/>
      <control message="cc" channel="1" number="9" action="page-next"/>
    </midi-profile>)");
    EXPECT_EQ(profileOf(writeProfile(odd)), odd) << writeProfile(odd);
}

// ---- Learning

constexpr auto kCc = MessageType::controlChange;
constexpr auto kNote = MessageType::noteOn;
constexpr auto kBend = MessageType::pitchBend;

struct LearnCase {
    const char* name;
    const char* profile;
    int pageNextPresses; // on the Mackie's BANK > button before learning
    DeskPick pick;
    LearnBytes message;
    std::optional<Binding> learned; // none: the pair is refused
    const char* refusal = "";       // in the status when refused
};

class LearnPairs : public ::testing::TestWithParam<LearnCase> {};

TEST_P(LearnPairs, EitherOrderMapsTheControlClickedOrRefusesAndKeepsLearning)
{
    const LearnCase& c = GetParam();
    for (const bool pickFirst : {true, false}) {
        SCOPED_TRACE(pickFirst ? "desk control first" : "surface control first");
        LearnRig rig(c.profile);
        for (int i = 0; i < c.pageNextPresses; ++i) {
            rig.send(joined({noteBytes(0, 47, 127), noteBytes(0, 47, 0)}));
        }
        const MidiProfile before = *rig.library.find(c.profile);
        ASSERT_TRUE(rig.link.startLearning());
        if (pickFirst) {
            rig.link.picked(c.pick);
            rig.send(c.message);
        } else {
            rig.send(c.message);
            rig.link.picked(c.pick);
        }
        EXPECT_TRUE(rig.desk.log.empty()) << "nothing reaches the desk while learning";
        if (!c.learned) {
            EXPECT_TRUE(rig.link.learning());
            EXPECT_NE(rig.link.learnStatus().find(c.refusal), std::string::npos) << rig.link.learnStatus();
            EXPECT_TRUE(rig.userFiles().empty());
            continue;
        }
        EXPECT_FALSE(rig.link.learning());
        EXPECT_EQ(rig.link.learnStatus().rfind("Learned ", 0), 0u) << rig.link.learnStatus();
        ASSERT_FALSE(rig.log.empty());
        EXPECT_EQ(rig.log.back().rfind("MIDI Surface: learned ", 0), 0u) << rig.log.back();
        const std::optional<MidiProfile> saved = rig.library.find(c.profile);
        ASSERT_TRUE(saved);
        EXPECT_EQ(rig.library.fileOf(c.profile)->parent_path(), rig.user);
        EXPECT_EQ(saved->bindings.size(), before.bindings.size() + 1) << "the message was not mapped before";
        EXPECT_EQ(saved->bindings.back(), *c.learned);
        EXPECT_EQ(rig.link.surface()->profile(), *saved) << "the surface plays what was saved";
        EXPECT_EQ(rig.link.surface()->page(), c.pageNextPresses) << "on the page it was learned on";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ControlKindsTimesMessageKinds, LearnPairs,
    ::testing::Values(
        LearnCase{"CcOnLever", "Generic", 0, {Action::lever, 5}, ccBytes(0, 40, 100),
                  Binding{.type = kCc, .channel = 0, .number = 40, .action = Action::lever, .target = 5}},
        LearnCase{"PitchBendOnLeverIsAFourteenBitFader", "Generic", 0, {Action::lever, 24}, bendBytes(3, 8192),
                  Binding{.type = kBend, .channel = 3, .number = 0, .action = Action::lever, .target = 24}},
        LearnCase{"CcOnLeverPicksUpLikeTheSurfacesOtherFaders", "Korg nanoKONTROL2", 0, {Action::lever, 2},
                  ccBytes(0, 90, 10),
                  Binding{.type = kCc, .number = 90, .action = Action::lever, .target = 2, .pickup = true,
                          .feedback = false}},
        LearnCase{"NoteOnLever", "Generic", 0, {Action::lever, 1}, noteBytes(0, 60, 127), std::nullopt,
                  "The note 60 on channel 1 is a button: a lever needs a fader or a knob"},
        LearnCase{"NoteOnLock", "Generic", 0, {Action::lock, 7}, noteBytes(9, 60, 100),
                  Binding{.type = kNote, .channel = 9, .number = 60, .action = Action::lock, .target = 7}},
        LearnCase{"CcButtonOnLock", "Korg nanoKONTROL2", 0, {Action::lock, 3}, ccBytes(0, 41, 127),
                  Binding{.type = kCc, .number = 41, .action = Action::lock, .target = 3}},
        LearnCase{"PitchBendOnLock", "Generic", 0, {Action::lock, 1}, bendBytes(0, 100), std::nullopt,
                  "The pitch bend on channel 1 is a fader: a lock needs a button"},
        LearnCase{"OneStepOnShaftWheelIsTwosComplement", "Generic", 0, {Action::wheel, 2}, ccBytes(0, 70, 1),
                  Binding{.type = kCc, .number = 70, .action = Action::wheel, .target = 2, .feedback = false}},
        LearnCase{"OneStepBackOnGrandMaster", "Generic", 0, {Action::wheel, kGrandMaster}, ccBytes(0, 71, 127),
                  Binding{.type = kCc, .number = 71, .action = Action::wheel, .target = kGrandMaster,
                          .feedback = false}},
        LearnCase{"MidRangeValueIsAKnobWithEnds", "Generic", 0, {Action::wheel, 1}, ccBytes(0, 72, 80),
                  Binding{.type = kCc, .number = 72, .action = Action::wheel, .target = 1,
                          .encoding = Encoding::absolute, .feedback = false}},
        LearnCase{"StepInTheSurfacesOwnEncoding", "Mackie Control", 0, {Action::wheel, 1}, ccBytes(0, 70, 65),
                  Binding{.type = kCc, .number = 70, .action = Action::wheel, .target = 1,
                          .encoding = Encoding::signMagnitude, .feedback = false}},
        LearnCase{"SurfaceOfKnobsWithEndsGetsAnother", "Korg nanoKONTROL2", 0, {Action::wheel, 2}, ccBytes(0, 70, 3),
                  Binding{.type = kCc, .number = 70, .action = Action::wheel, .target = 2,
                          .encoding = Encoding::absolute, .feedback = false}},
        LearnCase{"NoteOnWheel", "Generic", 0, {Action::wheel, 3}, noteBytes(0, 5, 127), std::nullopt,
                  "The note 5 on channel 1 is not a knob"},
        LearnCase{"PitchBendOnWheel", "Generic", 0, {Action::wheel, kGrandMaster}, bendBytes(0, 5), std::nullopt,
                  "The pitch bend on channel 1 is not a knob"},
        LearnCase{"LeverOnPageTwoMapsTheDimmerClicked", "Mackie Control", 1, {Action::lever, 12}, bendBytes(8, 4000),
                  Binding{.type = kBend, .channel = 8, .number = 0, .action = Action::lever, .target = 4}},
        LearnCase{"LockOnPageThree", "Mackie Control", 2, {Action::lock, 17}, noteBytes(0, 20, 127),
                  Binding{.type = kNote, .number = 20, .action = Action::lock, .target = 1}},
        LearnCase{"DimmerOffThePage", "Mackie Control", 1, {Action::lever, 3}, bendBytes(8, 4000), std::nullopt,
                  "Dimmer 3 is not on the surface's page 2 (dimmers 9-16): page the surface there first"},
        LearnCase{"ShaftWheelOnPageTwo", "Mackie Control", 1, {Action::wheel, 4}, ccBytes(0, 70, 2),
                  Binding{.type = kCc, .number = 70, .action = Action::wheel, .target = 2,
                          .encoding = Encoding::signMagnitude, .feedback = false}},
        LearnCase{"GrandMasterOnAnyPage", "Mackie Control", 2, {Action::wheel, kGrandMaster}, ccBytes(0, 70, 2),
                  Binding{.type = kCc, .number = 70, .action = Action::wheel, .target = kGrandMaster,
                          .encoding = Encoding::signMagnitude, .feedback = false}},
        LearnCase{"ShaftWheelOffThePage", "Mackie Control", 1, {Action::wheel, 1}, ccBytes(0, 70, 2), std::nullopt,
                  "The Red shaft wheel is not on the surface's page 2 (banks 3-4)"}),
    [](const ::testing::TestParamInfo<LearnCase>& learnCase) { return std::string(learnCase.param.name); });

TEST(Learning, EveryDeskControlIsListedOnceInTheDesksOrderAndEachCanBeLearned)
{
    const std::vector<DeskPick> controls = learnableControls();
    ASSERT_EQ(controls.size(), 55u) << "24 levers, 24 locks, the grand master and six shaft wheels";
    const struct {
        std::size_t at;
        std::string name;
    } named[] = {
        {0, "Dimmer 1 lever"},      {23, "Dimmer 24 lever"}, {24, "Dimmer 1 lock"},    {47, "Dimmer 24 lock"},
        {48, "Grand master wheel"}, {49, "Red shaft wheel"}, {54, "Aux 2 shaft wheel"},
    };
    for (const auto& [at, name] : named) {
        EXPECT_EQ(controlName(controls[at]), name) << "entry " << at;
    }
    std::set<std::string> names;
    for (const DeskPick& pick : controls) {
        names.insert(controlName(pick));
    }
    EXPECT_EQ(names.size(), controls.size()) << "two entries the user cannot tell apart";

    // On a surface that covers the whole desk in one page, each listed control takes a control
    // of its kind and works the very dimmer or wheel it names.
    MidiProfile whole;
    whole.pageSize = 24;
    for (const DeskPick& pick : controls) {
        const MidiMessage message{pick.action == Action::lock ? kNote : kCc, 0, 20, 1};
        const auto learned = learnedBinding(whole, 0, pick, message);
        const Binding* binding = std::get_if<Binding>(&learned);
        ASSERT_NE(binding, nullptr) << controlName(pick) << ": " << std::get<std::string>(learned);
        EXPECT_EQ(binding->action, pick.action) << controlName(pick);
        EXPECT_EQ(binding->target, pick.number) << controlName(pick);
    }
}

TEST(Learning, TheControlPlaysAtOnceButNotTheRestOfTheGestureThatTaughtIt)
{
    LearnRig rig("Generic");
    rig.link.startLearning();
    EXPECT_EQ(rig.link.learnStatus(), "Click a desk control or choose it under Desk control, then move a surface control");
    rig.link.picked({Action::lever, 5});
    EXPECT_EQ(rig.link.learnStatus(), "Now move the surface control for Dimmer 5 lever");
    rig.send(joined({ccBytes(0, 40, 10), ccBytes(0, 40, 20), ccBytes(0, 40, 30)}));
    EXPECT_TRUE(rig.desk.log.empty());
    EXPECT_EQ(rig.link.learnStatus(), "Learned CC 40 on channel 1 for Dimmer 5 lever");
    EXPECT_EQ(rig.log, (std::vector<std::string>{"MIDI Surface: input opened with the profile Generic",
                                                  "MIDI Surface: output opened",
                                                  "MIDI Surface: learned CC 40 on channel 1 for Dimmer 5 lever"}));

    rig.send(ccBytes(0, 40, 127));
    EXPECT_EQ(rig.desk.log, std::vector<std::string>{"lever 5 255"});
    rig.link.picked({Action::lever, 6});
    rig.send(ccBytes(0, 40, 0));
    EXPECT_EQ(rig.desk.log.back(), "lever 5 0") << "one mapping ends the learning";

    // The user's copy has the shipped one's name and stands in for it, for the user alone.
    EXPECT_EQ(rig.userFiles(), std::vector<fs::path>{"Generic.xml"});
    EXPECT_EQ(rig.library.names(), (std::vector<std::string>{"Generic", "Korg nanoKONTROL2", "Mackie Control"}));
    EXPECT_EQ(fs::status(rig.user / "Generic.xml").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Learning, AMessageAlreadyMappedIsTakenFromItsControlAndTheRestOfTheProfileKept)
{
    LearnRig rig("Generic");
    const MidiProfile shipped = *rig.library.find("Generic");
    ASSERT_EQ(shipped.find(MidiMessage{kCc, 0, 1, 0})->target, 1);
    rig.link.startLearning();
    rig.send(ccBytes(0, 1, 64));
    rig.link.picked({Action::lever, 9});

    const MidiProfile saved = *rig.library.find("Generic");
    ASSERT_EQ(saved.bindings.size(), shipped.bindings.size());
    EXPECT_EQ(std::vector<Binding>(saved.bindings.begin(), saved.bindings.end() - 1),
              std::vector<Binding>(shipped.bindings.begin() + 1, shipped.bindings.end()));
    rig.send(ccBytes(0, 1, 127));
    EXPECT_EQ(rig.desk.log, std::vector<std::string>{"lever 9 255"});
}

TEST(Learning, CancelledOrWithoutASurfaceNothingIsLearnedAndTheSurfacePlaysAsBefore)
{
    LearnRig rig("Generic");
    rig.link.startLearning();
    rig.send(ccBytes(0, 1, 100));
    EXPECT_TRUE(rig.desk.log.empty()) << "a fader moved while learning does not jump its lever";
    EXPECT_EQ(rig.link.learnStatus(), "Now click or choose the desk control for CC 1 on channel 1");
    rig.link.cancelLearning();
    EXPECT_EQ(rig.link.learnStatus(), "Learning cancelled");
    rig.link.picked({Action::lever, 5});
    rig.send(ccBytes(0, 1, 100));
    EXPECT_EQ(rig.desk.log, std::vector<std::string>{"lever 1 201"});
    EXPECT_TRUE(rig.userFiles().empty());

    // A change of settings ends a learning under way, and with MIDI off there is nothing to learn with.
    rig.link.startLearning();
    rig.link.apply(MidiSettings{}, rig.library.find("Generic"));
    EXPECT_FALSE(rig.link.learning());
    EXPECT_FALSE(rig.link.startLearning());
    EXPECT_EQ(rig.link.learnStatus(), "Learning needs a surface: allow MIDI and choose its input and profile");
}

TEST(Learning, AButtonsReleaseIsPassedOverAndAControlThatCannotServeIsRefusedAlone)
{
    // A Mackie fader touched sends its touch note first, then its pitch bends, then the release.
    LearnRig rig("Mackie Control");
    rig.link.startLearning();
    rig.link.picked({Action::lever, 3});
    rig.send(noteBytes(0, 106, 127));
    EXPECT_EQ(rig.link.learnStatus(),
              "The note 106 on channel 1 is a button: a lever needs a fader or a knob. Move another surface control.");
    rig.send(joined({bendBytes(2, 9000), noteBytes(0, 106, 0)}));
    EXPECT_EQ(rig.library.find("Mackie Control")->bindings.back(),
              (Binding{.type = kBend, .channel = 2, .number = 0, .action = Action::lever, .target = 3}));

    rig.link.startLearning();
    rig.send(joined({noteBytes(0, 30, 127), noteBytes(0, 30, 0), bendBytes(9, 1)}));
    rig.send(noteBytes(0, 30, 0));
    EXPECT_EQ(rig.link.learnStatus(), "Now click or choose the desk control for pitch bend on channel 10")
        << "the last control moved is the one, a release is not a control";
    rig.link.picked({Action::wheel, 1});
    EXPECT_EQ(rig.link.learnStatus(), "The pitch bend on channel 10 is not a knob: a wheel needs a knob that sends "
                                      "controller changes. Click another desk control.");
    rig.link.picked({Action::lever, 4});
    EXPECT_EQ(rig.link.learnStatus(), "Learned pitch bend on channel 10 for Dimmer 4 lever");
}

TEST(Learning, AFailedWriteIsSaidAndLosesNeitherTheFileNorTheMappingInPlay)
{
    LearnRig rig("Generic");
    // A file where the user's folder would go: the folder cannot be made.
    quendal::testing::writeFile(rig.user, "not a folder");
    rig.link.startLearning();
    rig.link.picked({Action::lever, 5});
    rig.send(ccBytes(0, 40, 10));
    EXPECT_FALSE(rig.link.learning());
    EXPECT_EQ(rig.link.learnStatus(), "Learned CC 40 on channel 1 for Dimmer 5 lever until the settings change, "
                                      "but not saved: could not write " + (rig.user / "Generic.xml").string());
    EXPECT_EQ(rig.log.back(), "MIDI Surface: learned CC 40 on channel 1 for Dimmer 5 lever, not saved: could not "
                              "write " + (rig.user / "Generic.xml").string());
    EXPECT_EQ(quendal::testing::readFile(rig.user), "not a folder");
    EXPECT_EQ(rig.library.fileOf("Generic")->parent_path(), fs::path(QUENDAL_MIDI_PROFILE_DIR));
    rig.send(ccBytes(0, 40, 127));
    EXPECT_EQ(rig.desk.log, std::vector<std::string>{"lever 5 255"});
}

TEST(Learning, TheUsersCopyIsWrittenAgainInPlaceAndAnotherFileOfItsNameLeftAlone)
{
    quendal::testing::TemporaryFolder home;
    const fs::path user = home.path() / "midi";
    fs::create_directories(user);
    quendal::testing::writeFile(user / "Generic.xml", "<midi-profile name=\"Generic\">");
    LearnRig rig("Generic", user);
    ASSERT_EQ(rig.library.faults().size(), 1u);
    rig.link.startLearning();
    rig.link.picked({Action::lock, 2});
    rig.send(noteBytes(0, 90, 127));
    rig.link.startLearning();
    rig.link.picked({Action::lock, 3});
    rig.send(noteBytes(0, 91, 127));

    EXPECT_EQ(quendal::testing::readFile(user / "Generic.xml"), "<midi-profile name=\"Generic\">");
    std::vector<fs::path> files = rig.userFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<fs::path>{"Generic 2.xml", "Generic.xml"}));
    const MidiProfile saved = *rig.library.find("Generic");
    EXPECT_EQ(saved.find(MidiMessage{kNote, 0, 90, 127})->target, 2);
    EXPECT_EQ(saved.find(MidiMessage{kNote, 0, 91, 127})->target, 3);
}

} // namespace
