// The LanBox socket over a real UDP socket, on loop-back only.

#include "quendal/output/lanbox/cQZLanBoxUDPsocket.h"
#include "quendal/qt/QtDatagramEndpoint.h"
#include "quendal/qt/testing/ProcessEvents.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace quendal::output::lanbox {
namespace {

TEST(LanBoxOverUDP, TheLanBoxReceivesTheExactChannelWriteOnTheSharedPort)
{
    // The LanBox stand-in takes a free port P; the socket binds P as well, on another
    // loop-back address, because the port it binds is the port it sends to.
    QUdpSocket lanBox;
    ASSERT_TRUE(lanBox.bind(QHostAddress("127.0.0.1"), 0));
    const std::uint16_t port = lanBox.localPort();

    QtDatagramEndpoint endpoint;
    cQZLanBoxUDPsocket socket(endpoint, "127.0.0.1", port, "127.0.0.2");
    ASSERT_TRUE(socket.connect());

    socket.setDMXvalue(5, 200);

    ASSERT_TRUE(testing::processEventsUntil([&] { return lanBox.hasPendingDatagrams(); }));
    const QNetworkDatagram datagram = lanBox.receiveDatagram();
    const QByteArray expected("\xC0\xB7"  // packet header
                              "\x00\x01"  // sequence number: the first message
                              "\xCA\xFE"  // message code: channel write
                              "\x00\x07"  // length
                              "\x00\x05"  // channel 5
                              "\xC8"      // level 200
                              "\x00",     // padding
                              12);
    EXPECT_EQ(datagram.data(), expected);
    EXPECT_EQ(datagram.senderAddress().toString().toStdString(), "127.0.0.2");
    EXPECT_EQ(datagram.senderPort(), port);
    EXPECT_EQ(socket.lastErrorCode(), 0);
}

} // namespace
} // namespace quendal::output::lanbox
