// Drives the Art-Net socket's receive path with arbitrary datagrams, interleaved with clock
// advances (poll time-outs, deferred sends, spaced list changes), DMX writes, owner
// settings, reconnects, keep-alive periods, start-address rewrites and floods of replies
// from new nodes. The owner's handlers call back into the socket the way a window would,
// and the socket's lists (held to a small cap), its channel levels and the frames it sends
// are checked after every step.
//
// Input: a sequence of records, each one command byte followed by its arguments:
//   op % 8 in 0..2  datagram: 2-byte little-endian length, then that many bytes (fewer if the
//                   input ends); sender picked by (op >> 3) % 4, sender port 50000 when op >= 0x80
//   3               advance the clock by (next byte) * 16 ms
//   4               advance the clock by a 2-byte little-endian number of microseconds
//   5               setDMXvalues: 2-byte signed start channel, count = (next byte) * 3, values
//   6               owner setting: next byte
//   7               lifecycle: next byte (connect, disconnect, failed bind, send failures,
//                   keep-alive period, sendDMXdata, start-address rewrite, reply flood)

#include "quendal/artnet/cQZArtNetSocket_monoport.h"
#include "quendal/testing/FakeClock.h"
#include "quendal/testing/FakeDatagramEndpoint.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace quendal;
using namespace quendal::output::artnet;

void fail(const char* what, int line)
{
    std::fprintf(stderr, "artnet_fuzz: line %d: %s does not hold\n", line, what);
    __builtin_trap();
}

#define require(condition) ((condition) ? void() : fail(#condition, __LINE__))

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    bool done() const { return pos_ >= data_.size(); }
    std::uint8_t byte() { return done() ? 0 : data_[pos_++]; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
    std::span<const std::uint8_t> bytes(std::size_t n)
    {
        n = std::min(n, data_.size() - std::min(pos_, data_.size()));
        auto result = data_.subspan(pos_, n);
        pos_ += n;
        return result;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

std::vector<std::uint8_t> pollReply(std::uint8_t lastOctet, std::uint8_t outputs)
{
    std::vector<std::uint8_t> packet(239, 0);
    const std::string id = "Art-Net";
    std::copy(id.begin(), id.end(), packet.begin());
    packet[9] = 0x21;
    packet[10] = 2;
    packet[13] = lastOctet;
    for (std::size_t p = 0; p < outputs; ++p) {
        packet[174 + p] = 0x80;
        packet[190 + p] = static_cast<std::uint8_t>(p);
    }
    return packet;
}

class Harness {
public:
    Harness() : socket(endpoint, clock, clock, clock, config(), ownerEvents())
    {
        endpoint.setLocalAddress("2.0.0.1");
        socket.connect();
        endpoint.inject("2.0.0.10", 6454, pollReply(10, 2));
        endpoint.inject("2.0.0.11", 6454, pollReply(11, 1));
        check();
    }

    void run(Reader& in)
    {
        int steps = 0;
        while (!in.done() && ++steps <= 256) {
            step(in);
            check();
        }
        // Let every timer fall due once more, so pending sends and sweeps run; with no
        // replies for longer than a sweep and a time-out, every node has gone.
        clock.advanceMs(7000);
        check();
        require(socket.nodeCount() == 0 && socket.unlistedNodeCount() == 0);
        require(!socket.isSendDMXdataWaiting());
    }

private:
    static constexpr std::size_t kCap = 6;

    static ArtNetSocketConfig config()
    {
        ArtNetSocketConfig c;
        c.destinationCap = kCap;
        return c;
    }

    // Every write goes through here, so that the levels the socket holds can be checked
    // against the same writes made to a plain array.
    void write(std::int64_t start, std::span<const std::uint8_t> values)
    {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::int64_t channel = start + static_cast<std::int64_t>(i);
            if (channel >= 1 && channel <= 512) {
                levels[static_cast<std::size_t>(channel - 1)] = values[i];
            }
        }
        socket.setDMXvalues(start, values);
    }

    // As the panel does when the start address changes: the whole universe, 24 levels at
    // the new place and zeros elsewhere.
    void rewriteUniverse(std::size_t startZeroBased)
    {
        std::vector<std::uint8_t> block(512, 0);
        for (std::size_t d = 0; d < 24; ++d) {
            block[startZeroBased + d] = static_cast<std::uint8_t>(d * 10 + 1);
        }
        write(1, block);
    }

    void flood(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            ++floodNodes;
            auto reply = pollReply(static_cast<std::uint8_t>(floodNodes), static_cast<std::uint8_t>(floodNodes % 5));
            reply[10] = 10;
            reply[12] = static_cast<std::uint8_t>(floodNodes >> 8);
            endpoint.inject("10.0.0." + std::to_string(floodNodes % 256), 6454, reply);
            clock.advanceMicroseconds(200);
        }
    }
    static constexpr std::array<const char*, 4> kSenders{"2.0.0.10", "2.0.0.11", "2.0.0.1", "10.1.2.3"};

    void step(Reader& in)
    {
        const std::uint8_t op = in.byte();
        switch (op % 8) {
        case 0:
        case 1:
        case 2: {
            const std::uint16_t length = in.word();
            const auto body = in.bytes(std::min<std::size_t>(length, 2048));
            const std::uint16_t port = op >= 0x80 ? 50000 : 6454;
            endpoint.inject(kSenders[(op >> 3) % 4], port, std::vector<std::uint8_t>(body.begin(), body.end()));
            break;
        }
        case 3: clock.advanceMs(in.byte() * 16); break;
        case 4: clock.advanceMicroseconds(in.word()); break;
        case 5: {
            const auto start = static_cast<std::int16_t>(in.word());
            const std::size_t count = static_cast<std::size_t>(in.byte()) * 3;
            std::vector<std::uint8_t> values(count, 0x5A);
            const auto given = in.bytes(count);
            std::copy(given.begin(), given.end(), values.begin());
            write(start, values);
            break;
        }
        case 6: ownerSetting(in.byte()); break;
        case 7: lifecycle(in.byte()); break;
        }
    }

    void ownerSetting(std::uint8_t b)
    {
        const int value = b >> 3;
        switch (b % 8) {
        case 0: socket.setDMXdestinationIndex(value - 2); break;
        case 1: socket.setDMXdestinationNet(value * 5); break;
        case 2: socket.setDMXdestinationSubnet(value); break;
        case 3: socket.setDMXdestinationUniverse(value); break;
        case 4: socket.debugMode = !socket.debugMode; break;
        case 5: socket.strictlyEnforceArtNetVersion = !socket.strictlyEnforceArtNetVersion; break;
        case 6: ownerFlags = static_cast<unsigned>(value); break;
        case 7: endpoint.raiseError(value % 3, "fuzzed error"); break;
        }
    }

    void lifecycle(std::uint8_t b)
    {
        switch (b % 8) {
        case 0: socket.connect(); break;
        case 1: socket.disconnect(); break;
        case 2:
            endpoint.failNextBind(10048, "Address already in use");
            socket.connect();
            break;
        case 3:
            if (b & 0x80) {
                endpoint.failSends(10051, "Network unreachable");
                framesMayBeLost = true;
            } else {
                endpoint.clearSendFailure();
            }
            break;
        case 4: socket.setKeepAlivePeriodMs((b >> 3) * 10); break;
        case 5: socket.sendDMXdata(); break;
        case 6: rewriteUniverse(static_cast<std::size_t>(b >> 3) * 16 % 489); break;
        case 7: flood(static_cast<std::size_t>(b >> 3) * 8); break;
        }
    }

    cQZArtNetSocketEvents ownerEvents()
    {
        cQZArtNetSocketEvents e;
        e.DMXdestinationsListChange = [this](std::int64_t index) {
            for (std::int64_t i = 0; i < socket.DMXdestinationCount(); ++i) {
                require(socket.DMXdestination(i).outputNumber < 4);
            }
            if ((ownerFlags & 1) != 0 && index >= 0 && index < socket.DMXdestinationCount()) {
                socket.setDMXdestinationIndex(index);
            }
        };
        e.DMXdestinationSelectionChange = [this](std::int64_t index) {
            if ((ownerFlags & 2) != 0 && index >= 0) {
                socket.setDMXdestinationIndex(index);
                write(1, std::vector<std::uint8_t>(512, 1));
            }
        };
        e.DMXdestinationDataChange = [this](std::int64_t index) { (void)socket.DMXdestination(index); };
        e.nodesChange = [this] {
            for (std::int64_t i = 0; i < socket.nodeCount(); ++i) {
                require(socket.nodeShortName(i).size() <= 18);
                require(socket.nodeLongName(i).size() <= 64);
            }
        };
        e.QZerror = [this](const std::string&, std::int64_t number) {
            if ((ownerFlags & 4) != 0 && number != 0) {
                socket.disconnect();
            }
        };
        e.debugArtNetPacketReceived = [this](opCode code, std::span<const std::uint8_t> datagram) {
            require(datagram.size() >= 12 && codec::isKnownOpCode(code) == (code != opCode::UnrecognisedOpCode));
            return (ownerFlags & 8) != 0 && code == opCode::OpDMX;
        };
        e.returnShortName = [] { return std::string(40, 'S'); };
        e.returnLongName = [] { return std::string(100, 'L'); };
        return e;
    }

    void check()
    {
        require(static_cast<std::size_t>(socket.nodeCount()) <= kCap);
        require(static_cast<std::size_t>(socket.DMXdestinationCount()) <= kCap);
        require(socket.storedNodeReplyBytes() <= kCap * kStoredPollReplySize);
        require(static_cast<std::size_t>(socket.unlistedNodeCount()) <= ArtNetNodeTable::kUnlistedAddressCap);
        const std::vector<std::uint8_t> held = socket.DMXallChannelValues();
        require(std::equal(held.begin(), held.end(), levels.begin(), levels.end()));
        std::set<std::string> nodes;
        for (std::int64_t i = 0; i < socket.nodeCount(); ++i) {
            require(nodes.insert(socket.nodeIPaddress(i)).second);
        }
        for (std::int64_t i = 0; i < socket.DMXdestinationCount(); ++i) {
            require(nodes.count(socket.DMXdestination(i).IPaddress) == 1);
        }
        const std::int64_t selected = socket.DMXdestinationIndex();
        if (selected >= 0 && selected < socket.DMXdestinationCount()) {
            const DMXdestinationType d = socket.DMXdestination(selected);
            require(d.net == socket.DMXdestinationNet() && d.subnet == socket.DMXdestinationSubnet()
                    && d.universe == socket.DMXdestinationUniverse());
        }
        for (const auto& sent : endpoint.takeSent()) {
            require(sent.port == 6454);
            checkSent(sent);
        }
    }

    void checkSent(const testing::SentDatagram& sent)
    {
        const auto& d = sent.data;
        switch (d.size()) {
        case kArtPollSize:
        case kArtPollReplySize: require(sent.address == "2.255.255.255"); break;
        case kArtDmxSize: {
            const auto header = codec::artDmxHeaderTemplate();
            require(std::equal(header.begin(), header.end(), d.begin()));
            // A frame that failed to go out still used its sequence number.
            require(d[12] != 0 && (framesMayBeLost || d[12] == (lastSequence == 255 ? 1 : lastSequence + 1)));
            lastSequence = d[12];
            framesMayBeLost = false;
            require(d[13] == 0 && d[16] == 2 && d[17] == 0);
            break;
        }
        default: require(false);
        }
    }

    testing::FakeClock clock;
    testing::FakeDatagramEndpoint endpoint;
    unsigned ownerFlags = 0;
    int lastSequence = 0;
    bool framesMayBeLost = false;
    std::array<std::uint8_t, 512> levels{};
    std::uint32_t floodNodes = 0;
    cQZArtNetSocket_monoport socket;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Harness harness;
    Reader in(std::span<const std::uint8_t>(data, size));
    harness.run(in);
    return 0;
}
