// RtMidi's ports on a JACK server of the test's own (the dummy driver, no real time, under a
// server name no one else uses), with an RtMidi client in the same process as the surface.

#include "MidiFixture.h"

#include "quendal/app/midi/MidiService.h"
#include "quendal/app/midi/RtMidiBackend.h"
#include "quendal/qt/testing/ProcessEvents.h"

#include <RtMidi.h>
#include <jack/jack.h>

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace quendal::app::midi;
using Bytes = std::vector<std::uint8_t>;

class JackServer {
public:
    JackServer()
    {
        // libjack reports each probe of a server still starting on stderr.
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        const std::string name = "quendal-midi-test-" + std::to_string(QCoreApplication::applicationPid());
        ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        process_.setProgram("jackd");
        process_.setArguments({"--no-realtime", "--name", QString::fromStdString(name), "-d", "dummy", "-r", "48000",
                               "-p", "256"});
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start();
        if (!process_.waitForStarted(2000)) {
            return;
        }
        for (int attempt = 0; attempt < 100 && !running_; ++attempt) {
            jack_status_t status{};
            if (jack_client_t* probe = jack_client_open("probe", JackNoStartServer, &status)) {
                jack_client_close(probe);
                running_ = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
        }
    }
    ~JackServer()
    {
        process_.terminate();
        if (!process_.waitForFinished(2000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    bool running() const { return running_; }

private:
    QProcess process_;
    bool running_ = false;
};

// The surface: a JACK client with an output it plays on and an input it hears the desk on.
struct Surface {
    Surface()
    {
        out.openVirtualPort("faders");
        in.ignoreTypes(false, true, true);
        in.setCallback(
            [](double, std::vector<unsigned char>* message, void* self) {
                auto* surface = static_cast<Surface*>(self);
                {
                    const std::lock_guard lock(surface->mutex);
                    surface->heard.emplace_back(message->begin(), message->end());
                }
                // Wakes the test's event loop, which waits for events only.
                QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
            },
            this);
        in.openVirtualPort("leds");
    }
    std::vector<Bytes> heardSoFar()
    {
        const std::lock_guard lock(mutex);
        return heard;
    }
    // What the callback writes to outlives the ports: RtMidi's thread may still call it until
    // the input is destroyed.
    std::mutex mutex;
    std::vector<Bytes> heard;
    RtMidiOut out{RtMidi::UNIX_JACK, "surface"};
    RtMidiIn in{RtMidi::UNIX_JACK, "surface-in"};
};

// A surface as a plain JACK client, "gone:faders" out and "gone:leds" in, that closes
// without taking its ports away first.
class WholeClientSurface {
public:
    WholeClientSurface()
    {
        jack_status_t status{};
        client_ = jack_client_open("gone", JackNoStartServer, &status);
        if (client_) {
            jack_port_register(client_, "faders", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
            jack_port_register(client_, "leds", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
            jack_activate(client_);
        }
    }
    ~WholeClientSurface()
    {
        if (client_) {
            jack_client_close(client_);
        }
    }
    WholeClientSurface(const WholeClientSurface&) = delete;
    WholeClientSurface& operator=(const WholeClientSurface&) = delete;
    bool opened() const { return client_ != nullptr; }

private:
    jack_client_t* client_ = nullptr;
};

// The machine may be busy: JACK's dummy driver is not real time.
constexpr std::chrono::milliseconds kPatience(5000);

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class RtMidiOnJack : public ::testing::Test {
protected:
    // One server for the suite: starting one costs most of a test's time.
    static void SetUpTestSuite() { server = new JackServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(server->running()) << "jackd (Debian's jackd2) did not start";
        auto opened = RtMidiBackend::open("auto", "Quendal");
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<RtMidiBackend>>(opened)) << std::get<std::string>(opened);
        backend = std::move(std::get<std::unique_ptr<RtMidiBackend>>(opened));
        backend->received = [this](std::span<const std::uint8_t> bytes) {
            onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            received.insert(received.end(), bytes.begin(), bytes.end());
        };
        backend->portsChanged = [this] {
            ++portChanges;
            inputsWhenAnnounced = backend->inputs();
            outputsWhenAnnounced = backend->outputs();
        };
    }

    static inline JackServer* server = nullptr;
    std::unique_ptr<RtMidiBackend> backend;
    Bytes received;
    bool onUiThread = true;
    int portChanges = 0;
    // The ports as a link reads them when it is told they changed.
    std::vector<std::string> inputsWhenAnnounced;
    std::vector<std::string> outputsWhenAnnounced;
};

TEST_F(RtMidiOnJack, AutoFindsJackAndTheSurfacesBytesArriveWholeInOrderOnTheUiThread)
{
    EXPECT_EQ(backend->systemName(), "JACK");
    Surface surface;
    ASSERT_TRUE(quendal::testing::processEventsUntil([&] { return contains(backend->inputs(), "surface:faders"); }, kPatience));
    EXPECT_FALSE(contains(backend->inputs(), "Quendal:out")) << "the desk's own ports are not offered";
    ASSERT_TRUE(backend->openInput("surface:faders"));
    // The connection joins JACK's graph within a cycle or so; what is sent before is lost.
    const std::vector<unsigned char> probe{0xB0, 127, 0};
    for (int attempt = 0; attempt < 50 && received.empty(); ++attempt) {
        surface.out.sendMessage(&probe);
        quendal::testing::processEventsUntil([&] { return !received.empty(); }, std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(received.empty());
    quendal::testing::processEventsUntil([] { return false; }, std::chrono::milliseconds(50));
    received.clear();
    Bytes sent;
    for (int i = 0; i < 200; ++i) {
        const std::vector<unsigned char> message{0xB0, 1, static_cast<unsigned char>(i % 128)};
        surface.out.sendMessage(&message);
        sent.insert(sent.end(), message.begin(), message.end());
    }
    const std::vector<unsigned char> sysex{0xF0, 0x42, 0x01, 0xF7};
    surface.out.sendMessage(&sysex);
    sent.insert(sent.end(), sysex.begin(), sysex.end());
    EXPECT_TRUE(quendal::testing::processEventsUntil([&] { return received.size() >= sent.size(); }, kPatience));
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(onUiThread);
}

TEST_F(RtMidiOnJack, FeedbackReachesTheSurface)
{
    Surface surface;
    ASSERT_TRUE(quendal::testing::processEventsUntil([&] { return contains(backend->outputs(), "surface-in:leds"); }, kPatience));
    ASSERT_TRUE(backend->openOutput("surface-in:leds"));
    const Bytes lit{0x90, 5, 127};
    // A connection's first cycles may carry nothing (the link sends everything again once it
    // has settled), so the message goes until it is heard.
    for (int attempt = 0; attempt < 50 && surface.heardSoFar().empty(); ++attempt) {
        backend->send(lit);
        quendal::testing::processEventsUntil([&] { return !surface.heardSoFar().empty(); }, std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(surface.heardSoFar().empty());
    const std::vector<Bytes> heard = surface.heardSoFar();
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [&](const Bytes& message) { return message == lit; }));
}

TEST_F(RtMidiOnJack, APortGoingAndComingBackIsAnnounced)
{
    auto surface = std::make_unique<Surface>();
    ASSERT_TRUE(quendal::testing::processEventsUntil([&] { return contains(backend->inputs(), "surface:faders"); }, kPatience));
    portChanges = 0;
    surface.reset();
    EXPECT_TRUE(quendal::testing::processEventsUntil([&] { return portChanges > 0; }, kPatience));
    EXPECT_FALSE(contains(backend->inputs(), "surface:faders"));
    portChanges = 0;
    surface = std::make_unique<Surface>();
    EXPECT_TRUE(quendal::testing::processEventsUntil([&] { return portChanges > 0; }, kPatience));
    EXPECT_TRUE(contains(backend->inputs(), "surface:faders"));
}

// A link reads the ports when it is told they changed, and only then: the last word after
// a surface goes or returns must list its ports as they now are. The surface goes the way a
// program or an unplugged device's bridge does, the whole client with its ports.
TEST_F(RtMidiOnJack, ThePortsReadWhenAnnouncedFollowAWholeClientAwayAndBack)
{
    const auto listed = [this] {
        return contains(inputsWhenAnnounced, "gone:faders") && contains(outputsWhenAnnounced, "gone:leds");
    };
    const auto unlisted = [this] {
        return !contains(inputsWhenAnnounced, "gone:faders") && !contains(outputsWhenAnnounced, "gone:leds");
    };
    auto surface = std::make_unique<WholeClientSurface>();
    ASSERT_TRUE(surface->opened());
    ASSERT_TRUE(quendal::testing::processEventsUntil(listed, kPatience));
    // Closed on a thread of its own, as another program's client goes: JACK's close waits for
    // the server's next cycle, and the UI thread must be free to hear the announcements before it.
    std::thread closing([&surface] { surface.reset(); });
    const bool gone = quendal::testing::processEventsUntil(unlisted, kPatience);
    closing.join();
    EXPECT_TRUE(gone) << "the surface's ports still read as there";
    surface = std::make_unique<WholeClientSurface>();
    EXPECT_TRUE(quendal::testing::processEventsUntil(listed, kPatience));
}

TEST_F(RtMidiOnJack, TheServicePlaysTheDeskFromTheSurfaceAndFollowsItsPortAway)
{
    backend.reset();
    quendal::testing::FakeClock clock;
    quendal::app::midi::testing::FakeMidiDesk desk;
    std::vector<std::string> log;
    MidiService service(desk, clock, clock, [&](const std::string& line) { log.push_back(line); },
                        {QUENDAL_MIDI_PROFILE_DIR}, MidiService::rtMidi("Quendal"));
    desk.onChange = [&] { service.deskChanged(); };
    auto surface = std::make_unique<Surface>();
    MidiSettings settings;
    settings.enabled = true;
    settings.api = "jack";
    settings.input = "surface:faders";
    settings.output = "surface-in:leds";
    service.apply(settings);
    ASSERT_EQ(service.status(), "Playing from surface:faders");
    EXPECT_EQ(service.profiles(), (std::vector<std::string>{"Generic", "Korg nanoKONTROL2", "Mackie Control"}));

    const std::vector<unsigned char> cc1{0xB0, 1, 127};
    for (int attempt = 0; attempt < 50 && desk.log.empty(); ++attempt) {
        surface->out.sendMessage(&cc1);
        quendal::testing::processEventsUntil([&] { return !desk.log.empty(); }, std::chrono::milliseconds(100));
    }
    EXPECT_EQ(desk.log, (std::vector<std::string>{"lever 1 255"}));
    // What went in the connection's first cycles may be lost; everything is sent again once
    // it has settled.
    clock.advanceMs(kOutputSettleMs);
    const auto controlsHeard = [&] {
        std::set<std::pair<std::uint8_t, std::uint8_t>> controls;
        for (const Bytes& message : surface->heardSoFar()) {
            controls.emplace(message.at(0), message.at(1));
        }
        return controls.size();
    };
    EXPECT_TRUE(quendal::testing::processEventsUntil([&] { return controlsHeard() >= 48; }, kPatience))
        << "the surface was sent every control's value when its port was opened";
    clock.advanceMs(30); // past the feedback's spacing since the values went again
    desk.otherHandSetsLever(2, 255);
    EXPECT_TRUE(quendal::testing::processEventsUntil(
        [&] { return !surface->heardSoFar().empty() && surface->heardSoFar().back() == Bytes{0xB0, 2, 127}; }, kPatience));

    surface.reset();
    EXPECT_TRUE(quendal::testing::processEventsUntil([&] { return service.status() == "Waiting for surface:faders"; }, kPatience));
    surface = std::make_unique<Surface>();
    EXPECT_TRUE(quendal::testing::processEventsUntil([&] { return service.status() == "Playing from surface:faders"; }, kPatience));
    EXPECT_EQ(log, (std::vector<std::string>{"MIDI surface:faders: input opened with the profile Generic",
                                             "MIDI surface-in:leds: output opened",
                                             "MIDI surface:faders: input gone, opened again when it returns",
                                             "MIDI surface-in:leds: output gone, opened again when it returns",
                                             "MIDI surface:faders: input back", "MIDI surface-in:leds: output back"}));
}

TEST(RtMidiChoice, JackAskedForWithoutAServerIsSaidSo)
{
    const char* before = std::getenv("JACK_DEFAULT_SERVER");
    const std::string earlier = before ? before : "";
    ::setenv("JACK_DEFAULT_SERVER", "quendal-midi-test-no-such-server", 1);
    auto opened = RtMidiBackend::open("jack", "Quendal");
    ::setenv("JACK_DEFAULT_SERVER", earlier.c_str(), 1);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_EQ(std::get<std::string>(opened), "No JACK server runs");
}

TEST(RtMidiPortNames, AlsaAddressesAreLeftOffSoAReturningDeviceIsFoundByName)
{
    EXPECT_EQ(portNameWithoutAddress("nanoKONTROL2:nanoKONTROL2 MIDI 1 20:0"), "nanoKONTROL2:nanoKONTROL2 MIDI 1");
    EXPECT_EQ(portNameWithoutAddress("Midi Through:Midi Through Port-0 14:0"), "Midi Through:Midi Through Port-0");
    EXPECT_EQ(portNameWithoutAddress("surface:faders"), "surface:faders");
}

} // namespace
