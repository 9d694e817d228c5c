#include "WireMeasuring.h"

#include "quendal/app/App.h"
#include "quendal/desk/Desk.h"
#include "quendal/ui/MainWindow.h"
#include "quendal/ui/MainWindowCommands.h"
#include "quendal/ui/desk/DeskView.h"
#include "quendal/ui/tabs/ConnectTab.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace quendal::measure {

namespace {

using Clock = std::chrono::steady_clock;

// Where the mouse holds lever 1.
const QPoint kGrip(12, 40);

double microsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

void moveMouse(QWidget& widget, QPoint at, QEvent::Type type = QEvent::MouseMove)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

double percentile(std::vector<double> values, double q)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size()))) - 1];
}

// Turns the event loop until the condition holds or the time is up.
template <typename Condition>
bool spinUntil(Condition condition, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace

LoopbackReceiver::LoopbackReceiver(const char* address, FrameTest isFrame, Answer answer)
    : isFrame_(std::move(isFrame)), answer_(std::move(answer))
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    const int buffer = 4 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &bound.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0) {
        std::fprintf(stderr, "bind %s: %s\n", address, std::strerror(errno));
        std::exit(1);
    }
    socklen_t length = sizeof bound;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.sin_port);
}

LoopbackReceiver::~LoopbackReceiver()
{
    ::close(fd_);
}

std::optional<std::vector<std::uint8_t>> LoopbackReceiver::nextFrame(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::array<std::uint8_t, 1024> data{};
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        const ssize_t size = ::recvfrom(fd_, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&sender),
                                        &length);
        if (size > 0) {
            const Bytes read(data.data(), static_cast<std::size_t>(size));
            if (isFrame_(read)) {
                return std::vector<std::uint8_t>(read.begin(), read.end());
            }
            if (answer_) {
                if (const std::optional<std::vector<std::uint8_t>> reply = answer_(read)) {
                    ::sendto(fd_, reply->data(), reply->size(), 0, reinterpret_cast<const sockaddr*>(&sender),
                             sizeof sender);
                }
            }
            continue;
        }
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) {
            return std::nullopt;
        }
        pollfd readable{fd_, POLLIN, 0};
        ::poll(&readable, 1, left);
    }
}

namespace {

application::DeskNetworkSetup withInterfaces(application::DeskNetworkSetup network,
                                             const NetworkInterfaceSource& interfaces)
{
    network.interfaces = &interfaces;
    return network;
}

} // namespace

MeasuredApplication::MeasuredApplication(application::DeskNetworkSetup network)
    : run_(application::DeskApplicationSetup{messages_, files_, std::filesystem::path(folder_.path().toStdString()),
                                             [] {}, withInterfaces(std::move(network), interfaces_)})
{
    run_.open();
}

void MeasuredApplication::connect(const std::function<void(ui::ConnectTab&)>& steps)
{
    answers_.answer({QStringLiteral("Connect")});
    run_.mainWindow().showTab(ui::kConnectTab);
    steps(run_.mainWindow().connectTab());
}

LeverToWire::LeverToWire(application::DeskApplication& run, FrameReader& receiver, std::size_t channelOffset)
    : run_(run), receiver_(receiver), channelOffset_(channelOffset)
{
}

bool LeverToWire::awaitFirstFrame()
{
    if (!spinUntil([&] { return receiver_.nextFrame(0).has_value(); }, std::chrono::seconds(5))) {
        std::fprintf(stderr, "no frame reached the receiver after connecting\n");
        return false;
    }
    return true;
}

void LeverToWire::measure(int samples, int streamSeconds, const WireGoals& goals)
{
    ui::DimmerLeverWidget& lever = *run_.mainWindow().deskView().lever(1);
    run_.desk().slider(1).setValue(128);
    moveMouse(lever, kGrip, QEvent::MouseButtonPress);

    // 1. Latency from a quiet wire.
    std::vector<double> latencies;
    std::vector<double> handedOver;
    int wrongLevels = 0;
    Clock::time_point lastFrame = Clock::now();
    for (int i = 0; i < samples; ++i) {
        spinUntil([&] {
            if (receiver_.nextFrame(0)) {
                lastFrame = Clock::now();
            }
            return Clock::now() - lastFrame >= std::chrono::milliseconds(30);
        }, std::chrono::seconds(2));
        const Clock::time_point sent = Clock::now();
        moveMouse(lever, kGrip - QPoint(0, i % 2 == 0 ? 1 : 0));
        const Clock::time_point returned = Clock::now();
        // Turning the event loop meanwhile, in case the output leaves part of its work for it.
        std::optional<std::vector<std::uint8_t>> arrived;
        spinUntil([&] { return (arrived = receiver_.nextFrame(0)).has_value(); }, std::chrono::milliseconds(100));
        const Clock::time_point read = Clock::now();
        if (!arrived) {
            std::fprintf(stderr, "sample %d: no frame within 100 ms\n", i);
            continue;
        }
        lastFrame = read;
        latencies.push_back(microsBetween(sent, read));
        handedOver.push_back(microsBetween(sent, returned));
        if ((*arrived)[channelOffset_] != run_.app().level.level(1)) {
            ++wrongLevels;
        }
    }
    std::printf("lever moved on a wire quiet for 30 ms -> frame read by the %s, %zu samples:\n"
                "  p50 %.0f us, p99 %.0f us, max %.0f us%s; %d frames with another level\n",
                goals.reader, latencies.size(), percentile(latencies, 0.50), percentile(latencies, 0.99),
                percentile(latencies, 1.0), goals.latency, wrongLevels);
    std::printf("  of which the mouse event's handling: p50 %.0f us, p99 %.0f us, max %.0f us\n",
                percentile(handedOver, 0.50), percentile(handedOver, 0.99), percentile(handedOver, 1.0));

    // 2. A 1 kHz stream of changes.
    std::vector<Clock::time_point> arrivals;
    std::vector<std::uint8_t> lastChannelOne;
    const auto readFrames = [&] {
        while (std::optional<std::vector<std::uint8_t>> f = receiver_.nextFrame(0)) {
            arrivals.push_back(Clock::now());
            lastChannelOne.assign(1, (*f)[channelOffset_]);
        }
    };
    const int changes = streamSeconds * 1000;
    int y = kGrip.y() - ((samples - 1) % 2 == 0 ? 1 : 0);
    bool upward = true;
    // Event-driven, as the application runs: the thread sleeps until the next change is
    // due or a frame arrives, so a busy machine does not take the timers' turn from it.
    QSocketNotifier frames(receiver_.descriptor(), QSocketNotifier::Read);
    QObject::connect(&frames, &QSocketNotifier::activated, readFrames);
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    int sent = 0;
    const Clock::time_point start = Clock::now();
    Clock::time_point lastChange = start;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        // One change per millisecond since the start: a late tick catches up.
        const auto due = std::min<std::int64_t>(
            changes, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() + 1);
        for (; sent < due; ++sent) {
            // Up and down the lever a pixel at a time, so that every event changes the
            // level, turning at 80 and 180 (a pixel down takes a little more than a pixel
            // up gives).
            const std::int64_t level = lever.dimmer().value();
            if (level >= 180 || level <= 80) {
                upward = level <= 80;
            }
            y += upward ? -1 : 1;
            moveMouse(lever, QPoint(kGrip.x(), y));
            lastChange = Clock::now();
        }
        if (sent == changes) {
            ticks.stop();
            // Long enough for a deferred frame, not for a keep-alive resend.
            QTimer::singleShot(200, &loop, &QEventLoop::quit);
        }
    });
    ticks.start(1);
    loop.exec();
    const std::int64_t finalLevel = run_.app().level.level(1);
    readFrames();
    moveMouse(lever, kGrip, QEvent::MouseButtonRelease);

    // Frames that answer the stream: from the first change until 25 ms after the last.
    std::vector<double> gaps;
    std::size_t inStream = 0;
    Clock::time_point first{};
    Clock::time_point last{};
    for (const Clock::time_point t : arrivals) {
        if (t < start || t > lastChange + std::chrono::milliseconds(30)) {
            continue;
        }
        if (inStream > 0) {
            gaps.push_back(microsBetween(last, t) / 1000.0);
        } else {
            first = t;
        }
        last = t;
        ++inStream;
    }
    const double seconds = microsBetween(first, last) / 1e6;
    const double rate = static_cast<double>(inStream - 1) / seconds;
    const double changeRate = changes / (microsBetween(start, lastChange) / 1e6);
    std::printf("%d lever changes at %.0f per second for %.1f s -> %zu frames read by the %s:\n"
                "  %.2f frames/s (%s); spacing p50 %.2f ms, p99 %.2f ms, min %.2f ms, max %.2f ms\n"
                "  last frame carries level %d on the lever's channel, the final level is %lld: %s\n",
                changes, changeRate, microsBetween(start, lastChange) / 1e6, inStream, goals.reader, rate, goals.rate,
                percentile(gaps, 0.5), percentile(gaps, 0.99),
                percentile(gaps, 1.0 / static_cast<double>(gaps.size())), percentile(gaps, 1.0),
                lastChannelOne.empty() ? -1 : lastChannelOne.front(), static_cast<long long>(finalLevel),
                !lastChannelOne.empty() && lastChannelOne.front() == finalLevel ? "the same" : "DIFFERENT");
}

void LeverToWire::measureRest(int seconds)
{
    // Only the keep-alive repeats go out.
    std::size_t arrivals = 0;
    const auto readFrames = [&] {
        while (receiver_.nextFrame(0)) {
            ++arrivals;
        }
    };
    QSocketNotifier frames(receiver_.descriptor(), QSocketNotifier::Read);
    QObject::connect(&frames, &QSocketNotifier::activated, readFrames);
    QEventLoop rest;
    const Clock::time_point restStart = Clock::now();
    QTimer::singleShot(seconds * 1000, &rest, &QEventLoop::quit);
    rest.exec();
    readFrames();
    const double restFor = microsBetween(restStart, Clock::now()) / 1e6;
    std::printf("at rest for %.1f s -> %zu frames read: %.2f frames/s\n", restFor, arrivals,
                static_cast<double>(arrivals) / restFor);
}

} // namespace quendal::measure
