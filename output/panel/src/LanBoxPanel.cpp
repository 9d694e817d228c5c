#include "quendal/output/panel/LanBoxPanel.h"

#include "quendal/output/network/IPv4Network.h"
#include "quendal/output/network/SingleHostDestination.h"
#include "quendal/output/panel/LanBoxSettingValues.h"
#include "quendal/output/panel/PanelTexts.h"

#include "FlagWhile.h"
#include "PanelInternals.h"

#include <optional>

namespace quendal::output::panel {

LanBoxPanel::LanBoxPanel(OutputPanelParts parts, lanbox::cQZLanBoxUDPsocket& socket, LanBoxView& view)
    : parts_(parts), socket_(socket), view_(view), levels_(socket)
{
    socket_.setErrorHandler([this](const SocketError& error) { LanBoxSocket_Error(error); });
}

LanBoxPanel::~LanBoxPanel()
{
    socket_.setErrorHandler(nullptr);
}

const char* LanBoxPanel::warningExplanation() const
{
    return text::kLanBoxWarningExplanation;
}

// ---- Opening and closing

void LanBoxPanel::windowOpening()
{
    bindLanBoxOnOpening();
    openLanBoxFields();
}

void LanBoxPanel::bindLanBoxOnOpening()
{
    PanelSettings& settings = parts_.settings;
    if (!settings.hasKey(kLanBoxAlwaysConnectKey) || !settings.booleanValue(kLanBoxAlwaysConnectKey)) {
        return;
    }
    const std::int64_t port = storedLanBoxPort();
    const std::string address = storedLanBoxAddress();
    if (!checkLanBoxSettings(port, address)) {
        return;
    }
    // Bound, but not live: no level goes out until the user connects the LanBox output,
    // and that connect then finds the socket bound on this port.
    socket_.setPort(port);
    socket_.setDestinationAddress(address);
    socket_.connect();
}

void LanBoxPanel::darkenForClosing()
{
    if (!socket_.isConnected()) {
        return;
    }
    zeroLanBoxChannels();
    socket_.disconnect();
}

void LanBoxPanel::zeroLanBoxChannels()
{
    // Stops at the first error raised while zeroing: an unreachable LanBox would otherwise
    // fail 512 times. An error left over from earlier in the session does not stop it,
    // since the rig must still be silenced.
    const std::uint64_t errorsBefore = pLanBoxErrorCount;
    for (std::int64_t channel = lanbox::cQZLanBoxUDPsocket::kFirstChannel;
         channel <= lanbox::cQZLanBoxUDPsocket::kLastChannel; ++channel) {
        socket_.setDMXvalue(channel, 0);
        if (pLanBoxErrorCount != errorsBefore) {
            break;
        }
    }
}

// ---- Connecting

bool LanBoxPanel::connect()
{
    const std::int64_t port = storedLanBoxPort();
    const std::string address = storedLanBoxAddress();
    if (!checkLanBoxSettings(port, address)) {
        return false;
    }
    socket_.setDestinationAddress(address);
    pLanBoxBindErrorMessage.clear();
    // Bound at start-up on this very port: binding again would only drop the socket briefly.
    if (!(socket_.isConnected() && socket_.port() == port)) {
        socket_.setPort(port);
        const FlagWhile binding(pLanBoxBindInProgress);
        socket_.connect();
    }
    if (socket_.lastErrorCode() != 0 || !socket_.isConnected()) {
        parts_.outputs.showMessage(text::kLanBoxBindErrorPrefix + std::to_string(socket_.lastErrorCode()),
                                   pLanBoxBindErrorMessage);
    }
    // Levels only go to a bound socket, so an unbound one is no live output.
    return socket_.isConnected();
}

void LanBoxPanel::LanBoxSocket_Error(const SocketError& error)
{
    ++pLanBoxErrorCount;
    if (pLanBoxBindInProgress) {
        pLanBoxBindErrorMessage = error.message;
        return;
    }
    // A socket that keeps failing must not stack one box on another.
    if (pLanBoxErrorMessageIsOpen) {
        return;
    }
    const FlagWhile open(pLanBoxErrorMessageIsOpen);
    parts_.outputs.showMessage(text::kLanBoxErrorPrefix + std::to_string(socket_.lastErrorCode())
                               + text::kLanBoxErrorSuffix);
}

// ---- The fields

void LanBoxPanel::openLanBoxFields()
{
    pLanBoxPortText = std::to_string(storedLanBoxPort());
    pLanBoxAddressText = storedLanBoxAddress();
    view_.showLanBoxPortText(pLanBoxPortText);
    view_.showLanBoxAddressText(pLanBoxAddressText);
}

void LanBoxPanel::LanBoxPortEF_TextChange(std::string_view text)
{
    // The text the panel put there itself, reported back, is no edit.
    if (text == pLanBoxPortText) {
        return;
    }
    pLanBoxPortText = text;
    parts_.settings.setIntegerValue(kLanBoxPortKey, portFieldValue(text));
}

void LanBoxPanel::LanBoxIPaddressEF_TextChange(std::string_view text)
{
    if (text == pLanBoxAddressText) {
        return;
    }
    pLanBoxAddressText = text;
    parts_.settings.setStringValue(kLanBoxAddressKey, pLanBoxAddressText);
}

std::int64_t LanBoxPanel::storedLanBoxPort() const
{
    return parts_.settings.hasKey(kLanBoxPortKey) ? parts_.settings.integerValue(kLanBoxPortKey)
                                                  : kLanBoxDefaultPort;
}

std::string LanBoxPanel::storedLanBoxAddress() const
{
    // A cleared field stays cleared: connecting then says the address is missing, rather
    // than sending to the default address the user removed.
    return parts_.settings.hasText(kLanBoxAddressKey) ? parts_.settings.stringValue(kLanBoxAddressKey)
                                                     : std::string(kLanBoxDefaultAddress);
}

bool LanBoxPanel::checkLanBoxSettings(std::int64_t port, const std::string& address)
{
    if (!isUsableLanBoxPort(port)) {
        parts_.outputs.showMessage(text::kLanBoxPortInvalidPrefix + std::to_string(port),
                                   text::kLanBoxPortInvalidExplanation);
        return false;
    }
    if (!isPlainIPv4Address(address)) {
        parts_.outputs.showMessage(text::kLanBoxAddressInvalidPrefix + ("\"" + address + "\""),
                                   text::kLanBoxAddressInvalidExplanation);
        return false;
    }
    // A LanBox takes every datagram as commands for itself: a broadcast would set the
    // channels of every device on the network, and the closing zeroing would switch them
    // all off. The interfaces are read now, as the address would leave by them now.
    const std::optional<std::uint32_t> parsed = network::parseIPv4(address);
    const network::DestinationCheck check =
        network::checkSingleHostDestination(parsed.value_or(0), parts_.networks.interfaces());
    if (check.reach != network::DestinationReach::oneHost) {
        parts_.outputs.showMessage(text::kLanBoxAddressInvalidPrefix + ("\"" + address + "\""),
                                   notOneHostExplanation(address, check) + text::kLanBoxNotOneHostAdvice);
        return false;
    }
    return true;
}

} // namespace quendal::output::panel
