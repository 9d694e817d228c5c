#include "quendal/qt/QtNetworkInterfaceSource.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>

namespace quendal {

std::vector<NetworkInterfaceInfo> QtNetworkInterfaceSource::interfaces() const
{
    std::vector<NetworkInterfaceInfo> result;
    for (const QNetworkInterface& netInterface : QNetworkInterface::allInterfaces()) {
        const auto flags = netInterface.flags();
        NetworkInterfaceInfo info;
        info.name = netInterface.name().toStdString();
        info.displayName = netInterface.humanReadableName().toStdString();
        info.isUp = flags.testFlag(QNetworkInterface::IsUp);
        info.isLoopBack = flags.testFlag(QNetworkInterface::IsLoopBack);
        info.isPointToPoint = flags.testFlag(QNetworkInterface::IsPointToPoint);
        info.canBroadcast = flags.testFlag(QNetworkInterface::CanBroadcast);
        for (const QNetworkAddressEntry& entry : netInterface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) {
                continue;
            }
            info.ipv4Addresses.push_back(
                {entry.ip().toString().toStdString(), entry.netmask().toString().toStdString()});
        }
        result.push_back(std::move(info));
    }
    return result;
}

} // namespace quendal
