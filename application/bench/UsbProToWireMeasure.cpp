// Measures the application's DMX USB output on a pseudo-terminal: the whole application as
// main() builds it, with its real serial port, connected from the Connect tab to a DMX USB
// Pro that this program plays on the pair's far end. Prints figures; it checks nothing.
//
//   application_usbpro_to_wire_measure [samples] [stream seconds]
//
// 1. Latency: a lever moved when no frame has gone out for 30 ms (so the 25 ms spacing
//    does not hold it back), from the mouse event's delivery to the lever widget until the
//    widget has read the frame carrying the new level.
// 2. Rate: lever changes at 1 kHz for a few seconds, the frames the widget reads per second
//    and whether the last carries the final level; then the frames per second at rest, which
//    are none: the widget repeats the last frame by itself.

#include "MeasuringEnvironment.h"
#include "WireMeasuring.h"
#include "quendal/ui/tabs/ConnectTab.h"
#include "quendal/ui/widgets/RefreshingComboBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quendal;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// The start code comes first in a frame's data, so the lever's channel 1 is at offset 1.
constexpr std::size_t kChannelOffset = 1;

// A DMX USB Pro on the far end of a pseudo-terminal, read here without Qt so that reading it
// costs no event-loop turn: answers who it is, and hands over the frames' slots.
class PseudoTerminalWidget final : public measure::FrameReader {
public:
    PseudoTerminalWidget()
    {
        char name[256] = {};
        int near = -1;
        if (::openpty(&far_, &near, name, nullptr, nullptr) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        termios raw{};
        ::tcgetattr(near, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(near, TCSANOW, &raw);
        ::close(near);
        ::fcntl(far_, F_SETFL, ::fcntl(far_, F_GETFL) | O_NONBLOCK);
        path_ = name;
    }
    ~PseudoTerminalWidget() { ::close(far_); }
    PseudoTerminalWidget(const PseudoTerminalWidget&) = delete;
    PseudoTerminalWidget& operator=(const PseudoTerminalWidget&) = delete;

    const std::string& path() const { return path_; }
    int descriptor() const override { return far_; }

    // The frame's slots, from the start code on.
    std::optional<Bytes> nextFrame(int timeoutMs) override
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (std::optional<Bytes> frame = takeMessage()) {
                return frame;
            }
            std::uint8_t chunk[4096];
            const ssize_t got = ::read(far_, chunk, sizeof chunk);
            if (got > 0) {
                pending_.insert(pending_.end(), chunk, chunk + got);
                continue;
            }
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0) {
                return std::nullopt;
            }
            pollfd readable{far_, POLLIN, 0};
            ::poll(&readable, 1, left);
        }
    }

private:
    // A label 6 message's slots; the requests of labels 3 and 10 are answered on the way.
    std::optional<Bytes> takeMessage()
    {
        for (;;) {
            const auto start = std::find(pending_.begin(), pending_.end(), 0x7E);
            pending_.erase(pending_.begin(), start);
            if (pending_.size() < 4) {
                return std::nullopt;
            }
            const std::size_t length = pending_[2] | (pending_[3] << 8);
            if (pending_.size() < length + 5) {
                return std::nullopt;
            }
            const std::uint8_t label = pending_[1];
            Bytes data(pending_.begin() + 4, pending_.begin() + 4 + static_cast<std::ptrdiff_t>(length));
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(length + 5));
            if (label == 6 && !data.empty()) {
                return data;
            }
            if (label == 3) {
                answer({0x7E, 3, 5, 0, 44, 1, 9, 1, 40, 0xE7});
            } else if (label == 10) {
                answer({0x7E, 10, 4, 0, 0x78, 0x56, 0x34, 0x12, 0xE7});
            }
        }
    }

    // A short write only costs the desk its answer, which it is built to go without.
    void answer(const Bytes& reply)
    {
        if (::write(far_, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) {
            std::fprintf(stderr, "the emulated interface could not answer in full\n");
        }
    }

    int far_ = -1;
    std::string path_;
    Bytes pending_;
};

// Chooses "Other…" in the DMX USB box and types the path into the dialog it opens.
void choosePort(ui::ConnectTab& tab, const std::string& path)
{
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            dialog->setTextValue(QString::fromStdString(path));
            dialog->accept();
        }
    });
    typing.start(5);
    ui::RefreshingComboBox& popup = tab.PopupMenuDmxUsbPort();
    emit popup.activated(popup.count() - 1);
}

} // namespace

int main(int argc, char** argv)
{
    measure::useBuildTreeOffscreen();
    QApplication qtApplication(argc, argv);
    const int samples = argc > 1 ? std::max(50, std::atoi(argv[1])) : 300;
    const int streamSeconds = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5;

    PseudoTerminalWidget widget;
    application::DeskNetworkSetup network;
    network.artNet.bindAddress = "127.0.0.1";
    network.artNet.broadcastAddress = "127.255.255.255";
    network.lanBoxBindAddress = "127.0.0.1";
    measure::MeasuredApplication measured(network);
    measured.connect([&](ui::ConnectTab& tab) {
        choosePort(tab, widget.path());
        QTest::mouseClick(&tab.BevelButtonConnectDmxUsb(), Qt::LeftButton);
    });
    measure::LeverToWire lever(measured.run(), widget, kChannelOffset);
    if (!lever.awaitFirstFrame()) {
        return 1;
    }
    std::printf("platform %s, DMX USB Pro on the pseudo-terminal %s\n", qPrintable(QApplication::platformName()),
                widget.path().c_str());
    lever.measure(samples, streamSeconds, {" (goal: p99 within 1000 us)", "at most 40", "widget"});
    lever.measureRest(streamSeconds);
    return 0;
}
