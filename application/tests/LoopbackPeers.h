#pragma once

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <cstdint>
#include <vector>

namespace quendal::application {

using Bytes = std::vector<std::uint8_t>;

// A UDP socket on a loopback address of its own (127.0.0.2), on a port the system picks,
// that keeps every datagram it receives: the other end of the application's outputs.
class LoopbackPeer {
public:
    static constexpr const char* kAddress = "127.0.0.2";
    static constexpr int kReceiveBufferBytes = 1 << 20;

    LoopbackPeer()
    {
        socket.bind(QHostAddress(QString::fromLatin1(kAddress)), 0);
        // The application sends 512 LanBox messages in one go when it quits, before this
        // socket is read; the system's default buffer holds about half of them. (Where the
        // system caps the request at its default maximum, 212992, it grants twice that,
        // which holds them all.)
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] { readAll(); });
    }
    virtual ~LoopbackPeer() = default;
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return socket.localPort(); }

    std::vector<Bytes> received;

protected:
    virtual void answer(const QNetworkDatagram& /*datagram*/) {}

    QUdpSocket socket;

private:
    void readAll()
    {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            const QByteArray data = datagram.data();
            received.emplace_back(data.begin(), data.end());
            answer(datagram);
        }
    }
};

// An Art-Net node at 127.0.0.2 with one DMX output port on Net 0, Sub-Net 3, Universe 4:
// it answers each ArtPoll with its ArtPollReply and keeps the ArtDmx frames it is sent.
class LoopbackArtNetNode final : public LoopbackPeer {
public:
    static constexpr char kLongName[] = "Loopback node";

    std::vector<Bytes> frames() const
    {
        std::vector<Bytes> result;
        for (const Bytes& d : received) {
            if (d.size() == 530 && d[8] == 0x00 && d[9] == 0x50) {
                result.push_back(d);
            }
        }
        return result;
    }
    static Bytes channels(const Bytes& frame) { return Bytes(frame.begin() + 18, frame.end()); }

protected:
    void answer(const QNetworkDatagram& datagram) override
    {
        const QByteArray data = datagram.data();
        if (data.size() < 10 || !data.startsWith(QByteArray("Art-Net\0", 8)) || data[8] != 0x00 || data[9] != 0x20) {
            return;
        }
        QByteArray reply(239, '\0');
        reply.replace(0, 8, QByteArray("Art-Net\0", 8)); // ID
        reply[8] = 0x00;                                  // OpPollReply, little-endian
        reply[9] = 0x21;
        reply[10] = 127;                                  // this node's IP address
        reply[11] = 0;
        reply[12] = 0;
        reply[13] = 2;
        reply[14] = 0x36;                                 // port 6454, little-endian
        reply[15] = 0x19;
        reply[18] = 0;                                    // Net 0
        reply[19] = 3;                                    // Sub-Net 3
        reply.replace(44, qsizetype(sizeof(kLongName)) - 1, kLongName);             // LongName
        reply[174] = char(0x80);                          // port 0 outputs DMX
        reply[190] = 4;                                   // its Universe
        socket.writeDatagram(reply, datagram.senderAddress(), quint16(datagram.senderPort()));
    }
};

} // namespace quendal::application
