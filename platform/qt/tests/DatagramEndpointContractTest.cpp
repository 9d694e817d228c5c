// One set of expectations for every DatagramEndpoint, run against the in-memory fake the
// other tests rely on and against the real Qt socket on loop-back, so that the fake
// cannot drift from what a real socket does.

#include "quendal/qt/QtDatagramEndpoint.h"
#include "quendal/qt/testing/ProcessEvents.h"
#include "quendal/testing/FakeDatagramEndpoint.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include "quendal/testing/NamedCases.h"

namespace quendal::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A datagram as it reached the peer: the address and port it was sent to, and its bytes.
struct Arrival {
    std::string address;
    std::uint16_t port = 0;
    Bytes data;
};

// How a test talks to one implementation: a peer on 127.0.0.1 that sends to the endpoint
// and sees what the endpoint sends.
class EndpointDriver {
public:
    virtual ~EndpointDriver() = default;
    virtual DatagramEndpoint& endpoint() = 0;
    virtual std::uint16_t freePort() = 0;
    virtual std::uint16_t peerPort() const = 0;
    virtual void sendFromPeer(std::uint16_t toPort, const std::vector<Bytes>& payloads) = 0;
    // Waits for at least `count` arrivals, then returns every one so far.
    virtual std::vector<Arrival> arrivalsAtPeer(std::size_t count) = 0;
    virtual bool waitUntil(const std::function<bool()>& condition) = 0;
    // Makes the next bind fail; returns the address to bind.
    virtual std::string arrangeFailingBind() = 0;
    // Makes a send fail; returns the payload to send to the peer.
    virtual Bytes arrangeFailingSend() = 0;
};

class FakeDriver final : public EndpointDriver {
public:
    DatagramEndpoint& endpoint() override { return fake_; }
    std::uint16_t freePort() override { return 47001; }
    std::uint16_t peerPort() const override { return 47002; }

    void sendFromPeer(std::uint16_t toPort, const std::vector<Bytes>& payloads) override
    {
        if (fake_.localPort() != toPort) {
            return; // nobody listens there
        }
        std::vector<Datagram> batch;
        for (const Bytes& payload : payloads) {
            batch.push_back(Datagram{"127.0.0.1", peerPort(), payload});
        }
        fake_.injectBatch(std::move(batch));
    }

    std::vector<Arrival> arrivalsAtPeer(std::size_t) override
    {
        std::vector<Arrival> arrivals;
        for (SentDatagram& sent : fake_.takeSent()) {
            arrivals.push_back(Arrival{sent.address, sent.port, std::move(sent.data)});
        }
        return arrivals;
    }

    bool waitUntil(const std::function<bool()>& condition) override { return condition(); }

    std::string arrangeFailingBind() override
    {
        fake_.failNextBind(QAbstractSocket::SocketAddressNotAvailableError, "The address is not available");
        return "127.0.0.1";
    }

    Bytes arrangeFailingSend() override
    {
        fake_.failSends(QAbstractSocket::DatagramTooLargeError, "Datagram was too large to send");
        return Bytes{1, 2, 3};
    }

private:
    FakeDatagramEndpoint fake_;
};

class QtLoopbackDriver final : public EndpointDriver {
public:
    QtLoopbackDriver() { peer_.bind(QHostAddress(QHostAddress::LocalHost), 0); }

    DatagramEndpoint& endpoint() override { return endpoint_; }

    std::uint16_t freePort() override
    {
        QUdpSocket probe;
        probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
        return probe.localPort();
    }

    std::uint16_t peerPort() const override { return peer_.localPort(); }

    void sendFromPeer(std::uint16_t toPort, const std::vector<Bytes>& payloads) override
    {
        for (const Bytes& payload : payloads) {
            peer_.writeDatagram(reinterpret_cast<const char*>(payload.data()),
                                static_cast<qint64>(payload.size()), QHostAddress(QHostAddress::LocalHost),
                                toPort);
        }
    }

    std::vector<Arrival> arrivalsAtPeer(std::size_t count) override
    {
        std::vector<Arrival> arrivals;
        auto drain = [&] {
            while (peer_.hasPendingDatagrams()) {
                const QByteArray data = peer_.receiveDatagram().data();
                arrivals.push_back(Arrival{"127.0.0.1", peerPort(), Bytes(data.begin(), data.end())});
            }
            return arrivals.size() >= count;
        };
        processEventsUntil(drain);
        return arrivals;
    }

    bool waitUntil(const std::function<bool()>& condition) override { return processEventsUntil(condition); }

    // TEST-NET-1 is never assigned to a local interface, so binding to it must fail.
    std::string arrangeFailingBind() override { return "192.0.2.1"; }

    // Larger than any IPv4 UDP payload.
    Bytes arrangeFailingSend() override { return Bytes(70'000, 0x55); }

private:
    QtDatagramEndpoint endpoint_;
    QUdpSocket peer_;
};

struct Implementation {
    std::string name;
    std::function<std::unique_ptr<EndpointDriver>()> make;
};

void PrintTo(const Implementation& implementation, std::ostream* out)
{
    *out << implementation.name;
}

class DatagramEndpointContract : public ::testing::TestWithParam<Implementation> {
protected:
    void SetUp() override
    {
        driver_ = GetParam().make();
        endpoint().setErrorHandler([this](const SocketError& error) { errors_.push_back(error); });
    }

    DatagramEndpoint& endpoint() { return driver_->endpoint(); }

    void collectEveryDatagramOnDataAvailable()
    {
        endpoint().setDataAvailableHandler([this] {
            ++dataAvailableCalls_;
            while (std::optional<Datagram> datagram = endpoint().readDatagram()) {
                received_.push_back(std::move(*datagram));
            }
        });
    }

    std::unique_ptr<EndpointDriver> driver_;
    std::vector<SocketError> errors_;
    std::vector<Datagram> received_;
    int dataAvailableCalls_ = 0;
};

TEST_P(DatagramEndpointContract, BindingSetsTheBoundStateLocalPortAndAddress)
{
    EXPECT_FALSE(endpoint().isBound());
    EXPECT_EQ(endpoint().localPort(), 0);
    EXPECT_EQ(endpoint().localAddress(), "");

    const std::uint16_t port = driver_->freePort();
    ASSERT_TRUE(endpoint().bind("127.0.0.1", port));
    EXPECT_TRUE(endpoint().isBound());
    EXPECT_EQ(endpoint().localPort(), port);
    EXPECT_EQ(endpoint().localAddress(), "127.0.0.1");
    EXPECT_TRUE(errors_.empty());
}

TEST_P(DatagramEndpointContract, SentDatagramsArriveByteExactAtTheirDestinationInOrder)
{
    ASSERT_TRUE(endpoint().bind("127.0.0.1", driver_->freePort()));
    // Zero bytes inside and at the end catch any text-style handling of the payload.
    const Bytes first{0x41, 0x72, 0x00, 0xFF, 0x00};
    const Bytes second{0xC0, 0xB7};

    EXPECT_TRUE(endpoint().send("127.0.0.1", driver_->peerPort(), first));
    EXPECT_TRUE(endpoint().send("127.0.0.1", driver_->peerPort(), second));

    const std::vector<Arrival> arrivals = driver_->arrivalsAtPeer(2);
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0].address, "127.0.0.1");
    EXPECT_EQ(arrivals[0].port, driver_->peerPort());
    EXPECT_EQ(arrivals[0].data, first);
    EXPECT_EQ(arrivals[1].data, second);
    EXPECT_TRUE(errors_.empty());
}

TEST_P(DatagramEndpointContract, DataAvailableLetsTheHandlerDrainEveryWaitingDatagramInOrder)
{
    const std::uint16_t port = driver_->freePort();
    ASSERT_TRUE(endpoint().bind("127.0.0.1", port));
    collectEveryDatagramOnDataAvailable();

    driver_->sendFromPeer(port, {{0x01}, {0x02, 0x02}, {0x03, 0x00, 0x03}});

    ASSERT_TRUE(driver_->waitUntil([&] { return received_.size() >= 3; }));
    ASSERT_EQ(received_.size(), 3u);
    EXPECT_EQ(received_[0].data, (Bytes{0x01}));
    EXPECT_EQ(received_[1].data, (Bytes{0x02, 0x02}));
    EXPECT_EQ(received_[2].data, (Bytes{0x03, 0x00, 0x03}));
    for (const Datagram& datagram : received_) {
        EXPECT_EQ(datagram.senderAddress, "127.0.0.1");
        EXPECT_EQ(datagram.senderPort, driver_->peerPort());
    }
    EXPECT_GE(dataAvailableCalls_, 1);
    EXPECT_FALSE(endpoint().hasPendingDatagram());
    EXPECT_FALSE(endpoint().readDatagram().has_value());
}

TEST_P(DatagramEndpointContract, CloseUnbindsAndWhatArrivesWhileClosedIsLost)
{
    const std::uint16_t port = driver_->freePort();
    ASSERT_TRUE(endpoint().bind("127.0.0.1", port));
    collectEveryDatagramOnDataAvailable();

    endpoint().close();
    EXPECT_FALSE(endpoint().isBound());
    EXPECT_EQ(endpoint().localPort(), 0);
    EXPECT_EQ(endpoint().localAddress(), "");
    driver_->sendFromPeer(port, {{0xDE, 0xAD}});

    // Binding again shows that nothing was kept from the closed time: only the marker arrives.
    ASSERT_TRUE(endpoint().bind("127.0.0.1", port));
    driver_->sendFromPeer(port, {{0x4D}});
    ASSERT_TRUE(driver_->waitUntil([&] { return !received_.empty(); }));
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].data, (Bytes{0x4D}));
}

TEST_P(DatagramEndpointContract, SendingWhileUnboundFailsQuietlyAndSendsNothing)
{
    EXPECT_FALSE(endpoint().send("127.0.0.1", driver_->peerPort(), Bytes{0xBA, 0xD0}));
    EXPECT_TRUE(errors_.empty());

    ASSERT_TRUE(endpoint().bind("127.0.0.1", driver_->freePort()));
    ASSERT_TRUE(endpoint().send("127.0.0.1", driver_->peerPort(), Bytes{0x4D}));
    const std::vector<Arrival> arrivals = driver_->arrivalsAtPeer(1);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].data, (Bytes{0x4D}));
}

TEST_P(DatagramEndpointContract, FailedBindIsReportedOnceAndLeavesTheEndpointUnbound)
{
    const std::uint16_t port = driver_->freePort();
    ASSERT_TRUE(endpoint().bind("127.0.0.1", port));

    const std::string address = driver_->arrangeFailingBind();
    EXPECT_FALSE(endpoint().bind(address, port));

    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].number, 0);
    EXPECT_FALSE(errors_[0].message.empty());
    EXPECT_FALSE(endpoint().isBound());
    EXPECT_EQ(endpoint().localPort(), 0);
}

TEST_P(DatagramEndpointContract, FailedSendIsReportedOnceAndReturnsFalse)
{
    ASSERT_TRUE(endpoint().bind("127.0.0.1", driver_->freePort()));
    const Bytes payload = driver_->arrangeFailingSend();

    EXPECT_FALSE(endpoint().send("127.0.0.1", driver_->peerPort(), payload));

    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].number, 0);
    EXPECT_FALSE(errors_[0].message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, DatagramEndpointContract,
    ::testing::Values(Implementation{"Fake", [] { return std::make_unique<FakeDriver>(); }},
                      Implementation{"QtLoopback", [] { return std::make_unique<QtLoopbackDriver>(); }}),
    quendal::testing::caseName);

} // namespace
} // namespace quendal::testing
