#pragma once

#include "quendal/app/testing/ShellFakes.h"
#include "quendal/application/DeskApplication.h"
#include "quendal/application/DeskNetworkSetup.h"
#include "quendal/platform/NetworkInterfaceSource.h"
#include "quendal/ui/tabs/testing/MessageBoxAnswers.h"

#include <QObject>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace quendal::ui {
class ConnectTab;
}

namespace quendal::measure {

// What the two wire measurements share: the whole application as main() builds it, with
// its real sockets, sending over loopback to a receiver that this program plays, and lever 1
// moved by the mouse while the receiver times the frames.

// Where the frames are read: a node on the network or an interface on a serial line, read
// here without Qt so that reading costs no event-loop turn.
class FrameReader {
public:
    virtual ~FrameReader() = default;
    // Readable when a frame may be waiting.
    virtual int descriptor() const = 0;
    // The next frame read within timeoutMs (0: only what is waiting).
    virtual std::optional<std::vector<std::uint8_t>> nextFrame(int timeoutMs) = 0;
};

// A UDP socket on a loopback address. isFrame tells the frames measured from everything else
// that arrives; answer, when given, may send a reply to everything else (a node answers polls).
class LoopbackReceiver final : public FrameReader {
public:
    using Bytes = std::span<const std::uint8_t>;
    using FrameTest = std::function<bool(Bytes)>;
    using Answer = std::function<std::optional<std::vector<std::uint8_t>>(Bytes)>;

    // Ends the program when the address cannot be bound.
    LoopbackReceiver(const char* address, FrameTest isFrame, Answer answer = {});
    ~LoopbackReceiver();
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    std::uint16_t port() const { return port_; }
    int descriptor() const override { return fd_; }
    std::optional<std::vector<std::uint8_t>> nextFrame(int timeoutMs) override;

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    FrameTest isFrame_;
    Answer answer_;
};

// The machine seems to have no interfaces: the Network pop-up offers the primary network
// only, and unicast needs none.
class NoInterfaces final : public NetworkInterfaceSource {
public:
    std::vector<NetworkInterfaceInfo> interfaces() const override { return {}; }
};

// The application on a fresh folder of its own, opened, with the network set up as given
// (on a machine without interfaces).
class MeasuredApplication {
public:
    explicit MeasuredApplication(application::DeskNetworkSetup network);

    application::DeskApplication& run() { return run_; }
    // Shows the Connect tab and takes the steps there, answering the warning with Connect.
    void connect(const std::function<void(ui::ConnectTab&)>& steps);

private:
    NoInterfaces interfaces_;
    QTemporaryDir folder_;
    app::testing::PrintedMessages messages_;
    app::testing::NoLogFileChosen files_;
    application::DeskApplication run_;
    QObject answersContext_;
    ui::testing::MessageBoxAnswers answers_{answersContext_};
};

// The goals each measurement prints beside its figures, and who reads the frames.
struct WireGoals {
    // After the latency figures, e.g. " (goal: p99 within 1000 us)"; may be empty.
    const char* latency;
    // In brackets after the frame rate, e.g. "at most 40".
    const char* rate;
    // "node", "widget".
    const char* reader = "node";
};

// Lever 1 of the application, held by the mouse, and the reader that reads its channel at
// channelOffset in each frame.
class LeverToWire {
public:
    LeverToWire(application::DeskApplication& run, FrameReader& receiver, std::size_t channelOffset);

    // Turns the event loop until the first frame after connecting; false (with a word on
    // the standard error) when none comes within 5 s.
    bool awaitFirstFrame();
    // 1. Latency: the lever moved when no frame has gone out for 30 ms (so the 25 ms spacing
    //    does not hold it back), from the mouse event's delivery until the receiver has read
    //    the frame carrying the new level; and the share of it until the event's handling
    //    returned, which is when an output that writes at once has handed the frame over.
    // 2. Rate: lever changes at 1 kHz for streamSeconds; the frames read per second, their
    //    spacing, and whether the last frame carries the final level.
    // Prints the figures.
    void measure(int samples, int streamSeconds, const WireGoals& goals);
    // 3. At rest: nothing changes for the seconds given; prints the frames read per second.
    void measureRest(int seconds);

private:
    application::DeskApplication& run_;
    FrameReader& receiver_;
    std::size_t channelOffset_;
};

} // namespace quendal::measure
