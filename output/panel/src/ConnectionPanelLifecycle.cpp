#include "quendal/output/panel/ConnectionPanel.h"

#include "quendal/output/panel/PanelTexts.h"

#include <array>

// What the outputs need when the main window opens and closes.

namespace quendal::output::panel {

using desk::OutputStatusType;

void ConnectionPanel::windowOpening()
{
    // The stored values are eight-bit numbers; the setters refuse what is out of range
    // for its part, which then stays 0.
    PanelSettings& settings = parts_.settings;
    const auto stored = [&settings](const char* key) {
        return settings.hasKey(key) ? (settings.integerValue(key) & 0xFF) : 0;
    };
    parts_.artNet.setDMXdestinationNet(stored(kArtNetNetKey));
    parts_.artNet.setDMXdestinationSubnet(stored(kArtNetSubnetKey));
    parts_.artNet.setDMXdestinationUniverse(stored(kArtNetUniverseKey));
    loadArtNetKeepAlive();

    bindLanBoxOnOpening();

    openDestinationList();
    openStartAddressPopup();
    refreshArtNetNetworks();
    openLanBoxFields();
    openSacnBox();
    setButtonLook(OutputButton::artNet, {text::kOpeningCaption, false, false});
    setButtonLook(OutputButton::lanBox, {text::kOpeningCaption, false, false});
    setButtonLook(OutputButton::sacn, {text::kOpeningCaption, false, false});
}

void ConnectionPanel::bindLanBoxOnOpening()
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
    parts_.lanBox.setPort(port);
    parts_.lanBox.setDestinationAddress(address);
    parts_.lanBox.connect();
}

void ConnectionPanel::windowClosing()
{
    if (outputStatus() == OutputStatusType::lanBox && parts_.lanBox.isConnected()) {
        zeroLanBoxChannels();
        parts_.lanBox.disconnect();
    }
    if (outputStatus() == OutputStatusType::artNet) {
        output::artnet::cQZArtNetSocket_monoport& artNet = parts_.artNet;
        const std::array<std::uint8_t, output::artnet::kDMXchannelCount> silence{};
        artNet.setDMXvalues(1, silence);
        // A frame went out less than 25 ms ago, so this one waits for a timer that will not
        // run once the program has quit. The rig must go dark: send it now.
        if (artNet.isSendDMXdataWaiting()) {
            artNet.sendDMXdata();
        }
    }
    if (outputStatus() == OutputStatusType::sacn) {
        // All zeros, then the terminated packets, written to the socket before this returns:
        // the program may quit straight after.
        disconnectSacn();
    }
    PanelSettings& settings = parts_.settings;
    settings.setIntegerValue(kArtNetNetKey, parts_.artNet.DMXdestinationNet());
    settings.setIntegerValue(kArtNetSubnetKey, parts_.artNet.DMXdestinationSubnet());
    settings.setIntegerValue(kArtNetUniverseKey, parts_.artNet.DMXdestinationUniverse());
    settings.setIntegerValue(kArtNetStartAddressKey, parts_.desk.ArtNetStartAddressZeroBased());
}

void ConnectionPanel::zeroLanBoxChannels()
{
    // Stops at the first error raised while zeroing: an unreachable LanBox would otherwise
    // fail 512 times. An error left over from earlier in the session does not stop it,
    // since the rig must still be silenced.
    const std::uint64_t errorsBefore = pLanBoxErrorCount;
    for (std::int64_t channel = lanbox::cQZLanBoxUDPsocket::kFirstChannel; channel <= lanbox::cQZLanBoxUDPsocket::kLastChannel;
         ++channel) {
        parts_.lanBox.setDMXvalue(channel, 0);
        if (pLanBoxErrorCount != errorsBefore) {
            break;
        }
    }
}

} // namespace quendal::output::panel
