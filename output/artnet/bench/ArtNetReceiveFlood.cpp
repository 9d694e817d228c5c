// Floods the Art-Net socket with ArtPollReply datagrams over loopback, through the real Qt
// endpoint, and prints how many it handles per second: once from the Art-Net port, where
// every datagram goes through the own-address check, and once from another port, where
// none does. Both floods carry the same packet, so any difference is the check's cost.
//
// Usage: artnet_receive_flood [--port P] [--seconds S]
// The socket binds 127.0.0.1:P (default 6454) and the flood comes from 127.0.0.2, so
// nothing leaves the machine and nothing else is needed.

#include "quendal/artnet/cQZArtNetSocket_monoport.h"
#include "quendal/qt/QtClocks.h"
#include "quendal/qt/QtDatagramEndpoint.h"
#include "quendal/qt/QtTimerFactory.h"

#include <QCoreApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

using quendal::output::artnet::ArtNetSocketConfig;
using quendal::output::artnet::cQZArtNetSocket_monoport;
using quendal::output::artnet::cQZArtNetSocketEvents;
using quendal::output::artnet::opCode;
using Clock = std::chrono::steady_clock;

constexpr const char* kReceiverAddress = "127.0.0.1";
constexpr const char* kFloodAddress = "127.0.0.2";

std::array<std::uint8_t, 239> pollReply()
{
    std::array<std::uint8_t, 239> packet{};
    std::memcpy(packet.data(), "Art-Net", 8);
    packet[9] = 0x21;                                   // OpPollReply
    packet[10] = 2;                                     // node 2.0.0.10
    packet[13] = 10;
    packet[174] = 0x80;                                 // one DMX output port
    std::memcpy(packet.data() + 44, "Flood node", 10); // long name
    return packet;
}

struct FloodResult {
    long long sent = 0;
    long long handled = 0;
};

// Sends as fast as one thread can for `duration`; answers how many datagrams went out.
long long flood(std::uint16_t fromPort, std::uint16_t toPort, std::chrono::duration<double> duration)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_port = htons(fromPort);
    ::inet_pton(AF_INET, kFloodAddress, &from.sin_addr);
    sockaddr_in to = from;
    to.sin_port = htons(toPort);
    ::inet_pton(AF_INET, kReceiverAddress, &to.sin_addr);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
        ::close(fd);
        return -1;
    }
    const auto packet = pollReply();
    long long sent = 0;
    const auto end = Clock::now() + duration;
    while (Clock::now() < end) {
        for (int burst = 0; burst < 64; ++burst) {
            if (::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0)
                ++sent;
        }
    }
    ::close(fd);
    return sent;
}

FloodResult measure(QCoreApplication& app, std::atomic<long long>& handled, std::atomic<bool>& counting,
                    std::uint16_t fromPort, std::uint16_t toPort, double seconds)
{
    FloodResult result;
    std::atomic<bool> done{false};
    handled = 0;
    counting = true;
    std::thread sender([&] {
        result.sent = flood(fromPort, toPort, std::chrono::duration<double>(seconds));
        counting = false;
        done = true;
    });
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &app, [&] {
        if (done)
            app.quit();
    });
    check.start(10);
    app.exec();
    sender.join();
    result.handled = handled;
    return result;
}

void print(const char* what, std::uint16_t port, const FloodResult& r, double seconds)
{
    if (r.sent < 0) {
        std::printf("from port %u (%s): could not bind %s:%u\n", port, what, kFloodAddress, port);
        return;
    }
    std::printf("from port %5u (%s): handled %8.0f datagrams/s   (flood sent %8.0f/s)\n", port, what,
                static_cast<double>(r.handled) / seconds, static_cast<double>(r.sent) / seconds);
}

} // namespace

int main(int argc, char** argv)
{
    std::uint16_t port = quendal::output::kArtNetPort;
    double seconds = 2.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port")
            port = static_cast<std::uint16_t>(std::stoi(argv[i + 1]));
        else if (option == "--seconds")
            seconds = std::stod(argv[i + 1]);
    }
    const std::uint16_t otherPort = static_cast<std::uint16_t>(port + 1);

    QCoreApplication app(argc, argv);
    quendal::QtDatagramEndpoint endpoint;
    quendal::QtTimerFactory timers;
    quendal::QtMonotonicClock monotonicClock;
    quendal::QtWallClock wallClock;

    std::atomic<long long> handled{0};
    std::atomic<bool> counting{false};
    cQZArtNetSocketEvents events;
    // Offered every datagram that got past the own-address check; false lets the socket
    // handle it as usual.
    events.debugArtNetPacketReceived = [&](opCode, std::span<const std::uint8_t>) {
        if (counting)
            ++handled;
        return false;
    };
    events.QZerror = [](const std::string& message, std::int64_t) { std::fprintf(stderr, "%s\n", message.c_str()); };
    ArtNetSocketConfig config;
    config.bindAddress = kReceiverAddress;
    config.broadcastAddress = kReceiverAddress;
    config.port = port;
    cQZArtNetSocket_monoport socket(endpoint, timers, monotonicClock, wallClock, config, events);
    if (!socket.connect())
        return 1;

    std::printf("Art-Net receive flood over loopback: 239-byte ArtPollReply to %s:%u, %.1f s each\n",
                kReceiverAddress, port, seconds);
    print("the Art-Net port", port, measure(app, handled, counting, port, port, seconds), seconds);
    print("another port    ", otherPort, measure(app, handled, counting, otherPort, port, seconds), seconds);
    socket.disconnect();
    return 0;
}
