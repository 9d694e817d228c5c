#include "quendal/output/panel/ConnectionPanel.h"

#include "quendal/output/panel/PanelTexts.h"

#include "FlagWhile.h"
#include "PanelInternals.h"

#include <array>

namespace quendal::output::panel {

using desk::OutputStatusType;

ConnectionPanel::ConnectionPanel(ConnectionPanelParts parts)
    : parts_(parts)
    , pPrimaryBroadcastAddress(parts.artNet.config().broadcastAddress)
    , pNetworkChoices(network::ArtNetNetworkChoices({}, pPrimaryBroadcastAddress).rows())
{
    output::artnet::cQZArtNetSocketEvents& events = parts_.artNet.events();
    events.DMXdestinationsListChange = [this](std::int64_t index) { ArtNetSocket_DMXdestinationsListChange(index); };
    events.DMXdestinationDataChange = [this](std::int64_t index) { ArtNetSocket_DMXdestinationDataChange(index); };
    events.DMXdestinationSelectionChange = [this](std::int64_t index) {
        ArtNetSocket_DMXdestinationSelectionChange(index);
    };
    events.QZerror = [this](const std::string& message, std::int64_t number) { ArtNetSocket_QZerror(message, number); };
    parts_.lanBox.setErrorHandler([this](const SocketError& error) { LanBoxSocket_Error(error); });
    parts_.sacn.setErrorHandler(
        [this](const std::string& message, std::int64_t number) { SacnSender_Error(message, number); });
}

ConnectionPanel::~ConnectionPanel()
{
    // The sockets may outlive the panel: they must not call into it once it is gone.
    output::artnet::cQZArtNetSocketEvents& events = parts_.artNet.events();
    events.DMXdestinationsListChange = nullptr;
    events.DMXdestinationDataChange = nullptr;
    events.DMXdestinationSelectionChange = nullptr;
    events.QZerror = nullptr;
    parts_.lanBox.setErrorHandler(nullptr);
    parts_.sacn.setErrorHandler(nullptr);
}

// ---- Outputs

bool ConnectionPanel::connectArtNet()
{
    if (ask(warning(text::kArtNetWarningExplanation)) != DialogAnswer::action) {
        return false;
    }
    // An interface may have come, gone or changed its address since the pop-up was filled.
    refreshArtNetNetworks();
    const std::uint64_t errorsBefore = pArtNetErrorCount;
    if (!parts_.artNet.connect()) {
        // The socket holds back a repeat of the error it reported moments ago; the user must
        // still learn that this attempt failed too.
        if (pArtNetErrorCount == errorsBefore) {
            showMessage(std::string(text::kArtNetMessagePrefix) + text::kArtNetNotBound);
        }
        return false;
    }
    updateArtNetDMXvaluesFromBuffer();
    // A send error while connecting (the first poll, or this frame) opens the error dialog,
    // and the user may have answered it with "Disconnect".
    return parts_.artNet.isConnected();
}

bool ConnectionPanel::connectLanBox()
{
    if (ask(warning(text::kLanBoxWarningExplanation)) != DialogAnswer::action) {
        return false;
    }
    const std::int64_t port = storedLanBoxPort();
    const std::string address = storedLanBoxAddress();
    if (!checkLanBoxSettings(port, address)) {
        return false;
    }
    lanbox::cQZLanBoxUDPsocket& lanBox = parts_.lanBox;
    lanBox.setDestinationAddress(address);
    pLanBoxBindErrorMessage.clear();
    // Bound at start-up on this very port: binding again would only drop the socket briefly.
    if (!(lanBox.isConnected() && lanBox.port() == port)) {
        lanBox.setPort(port);
        const FlagWhile binding(pLanBoxBindInProgress);
        lanBox.connect();
    }
    if (lanBox.lastErrorCode() != 0 || !lanBox.isConnected()) {
        showMessage(text::kLanBoxBindErrorPrefix + std::to_string(lanBox.lastErrorCode()), pLanBoxBindErrorMessage);
    }
    // Levels only go to a bound socket, so an unbound one is no live output.
    return lanBox.isConnected();
}

void ConnectionPanel::updateArtNetDMXvaluesFromBuffer()
{
    std::array<std::uint8_t, output::artnet::kDMXchannelCount> universe{};
    const std::int64_t start = parts_.desk.ArtNetStartAddressZeroBased();
    for (int dimmer = 1; dimmer <= desk::kDimmerCount; ++dimmer) {
        const std::int64_t slot = start + dimmer - 1;
        if (slot >= 0 && slot < static_cast<std::int64_t>(universe.size())) {
            universe[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(parts_.lamps.level(dimmer) & 0xFF);
        }
    }
    parts_.artNet.setDMXvalues(1, universe);
}

// ---- Connect buttons

void ConnectionPanel::BevelButtonConnectArtNet_Action()
{
    if (pOpenDialogCount > 0) {
        // A press that got past a modal dialog must not start a second connect inside the
        // first; the button keeps the look it had.
        setButtonLook(OutputButton::artNet, pArtNetButtonLook);
        return;
    }
    if (outputStatus() == OutputStatusType::artNet) {
        takeDownArtNet();
        return;
    }
    takeDownOthers(OutputStatusType::artNet);
    if (!connectArtNet()) {
        showReleased(OutputButton::artNet);
        return;
    }
    showLive(OutputButton::artNet);
    parts_.desk.setOutputStatus(OutputStatusType::artNet);
}

void ConnectionPanel::BevelButtonConnectLanBox_Action()
{
    if (pOpenDialogCount > 0) {
        setButtonLook(OutputButton::lanBox, pLanBoxButtonLook);
        return;
    }
    if (outputStatus() == OutputStatusType::lanBox) {
        takeDownLanBox();
        return;
    }
    takeDownOthers(OutputStatusType::lanBox);
    if (!connectLanBox()) {
        showReleased(OutputButton::lanBox);
        return;
    }
    showLive(OutputButton::lanBox);
    parts_.desk.setOutputStatus(OutputStatusType::lanBox);
}

void ConnectionPanel::takeDownOthers(OutputStatusType keep)
{
    const OutputStatusType live = outputStatus();
    if (live == keep) {
        return;
    }
    if (live == OutputStatusType::artNet) {
        takeDownArtNet();
    } else if (live == OutputStatusType::lanBox) {
        takeDownLanBox();
    } else if (live == OutputStatusType::sacn) {
        takeDownSacn();
    }
}

void ConnectionPanel::takeDownArtNet()
{
    showReleased(OutputButton::artNet);
    parts_.desk.setOutputStatus(OutputStatusType::notConnected);
    parts_.artNet.disconnect();
}

void ConnectionPanel::takeDownLanBox()
{
    showReleased(OutputButton::lanBox);
    parts_.desk.setOutputStatus(OutputStatusType::notConnected);
    parts_.lanBox.disconnect();
}

void ConnectionPanel::showLive(OutputButton button)
{
    setButtonLook(button, {text::kDisconnectCaption, true, true});
}

void ConnectionPanel::showReleased(OutputButton button)
{
    setButtonLook(button, {text::kConnectCaption, false, false});
}

void ConnectionPanel::setButtonLook(OutputButton button, ConnectButtonLook look)
{
    switch (button) {
    case OutputButton::artNet:
        pArtNetButtonLook = look;
        break;
    case OutputButton::lanBox:
        pLanBoxButtonLook = look;
        break;
    case OutputButton::sacn:
        sacnButtonLook_ = look;
        break;
    }
    parts_.view.showConnectButton(button, look);
}

// ---- Socket errors

void ConnectionPanel::ArtNetSocket_QZerror(const std::string& message, std::int64_t number)
{
    ++pArtNetErrorCount;
    if (number == 0) {
        showMessage(text::kArtNetMessagePrefix + message);
        return;
    }
    if (pSocketErrorMessageWindowIsOpen) {
        return;
    }
    DialogAnswer answer = DialogAnswer::cancel;
    {
        const FlagWhile open(pSocketErrorMessageWindowIsOpen);
        answer = ask(DialogRequest{DialogIcon::caution, message, text::kArtNetErrorExplanation,
                                   text::kDisconnectCaption, text::kArtNetErrorContinueCaption, {}});
    }
    if (answer != DialogAnswer::action) {
        return;
    }
    parts_.artNet.disconnect();
    if (outputStatus() == OutputStatusType::artNet) {
        showReleased(OutputButton::artNet);
        parts_.desk.setOutputStatus(OutputStatusType::notConnected);
    }
}

void ConnectionPanel::LanBoxSocket_Error(const SocketError& error)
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
    showMessage(text::kLanBoxErrorPrefix + std::to_string(parts_.lanBox.lastErrorCode()) + text::kLanBoxErrorSuffix);
}

// ---- Dialogs

DialogAnswer ConnectionPanel::ask(const DialogRequest& request)
{
    ++pOpenDialogCount;
    struct Closed {
        int& count;
        ~Closed() { --count; }
    } closed{pOpenDialogCount};
    return parts_.dialogs.run(request);
}

void ConnectionPanel::showMessage(const std::string& message, const std::string& explanation)
{
    ask(DialogRequest{DialogIcon::none, message, explanation, text::kOkCaption, {}, {}});
}

} // namespace quendal::output::panel
