#include "quendal/output/panel/ArtNetPanel.h"

#include "quendal/output/panel/PanelTexts.h"

#include "FlagWhile.h"
#include "PanelInternals.h"

#include <array>

// The Art-Net box's connect, its destination list and start address, the socket's errors,
// and what it needs when the main window opens and closes.

namespace quendal::output::panel {

namespace {

DestinationRow rowFor(const output::artnet::DMXdestinationType& destination)
{
    return {destination.IPaddress,
            destination.nodeName,
            std::to_string(destination.outputNumber),
            std::to_string(destination.net),
            std::to_string(destination.subnet),
            std::to_string(destination.universe)};
}

// 1024 as "1,024".
std::string withThousandsSeparators(std::int64_t value)
{
    std::string digits = std::to_string(value);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

} // namespace

ArtNetPanel::ArtNetPanel(OutputPanelParts parts, output::artnet::cQZArtNetSocket_monoport& socket, ArtNetView& view)
    : parts_(parts)
    , socket_(socket)
    , view_(view)
    , levels_(socket)
    , pPrimaryBroadcastAddress(socket.config().broadcastAddress)
    , pNetworkChoices(network::ArtNetNetworkChoices({}, pPrimaryBroadcastAddress).rows())
{
    output::artnet::cQZArtNetSocketEvents& events = socket_.events();
    events.DMXdestinationsListChange = [this](std::int64_t index) { ArtNetSocket_DMXdestinationsListChange(index); };
    events.DMXdestinationDataChange = [this](std::int64_t index) { ArtNetSocket_DMXdestinationDataChange(index); };
    events.DMXdestinationSelectionChange = [this](std::int64_t index) {
        ArtNetSocket_DMXdestinationSelectionChange(index);
    };
    events.QZerror = [this](const std::string& message, std::int64_t number) { ArtNetSocket_QZerror(message, number); };
}

ArtNetPanel::~ArtNetPanel()
{
    // The socket may outlive the panel: it must not call into it once it is gone.
    output::artnet::cQZArtNetSocketEvents& events = socket_.events();
    events.DMXdestinationsListChange = nullptr;
    events.DMXdestinationDataChange = nullptr;
    events.DMXdestinationSelectionChange = nullptr;
    events.QZerror = nullptr;
}

const char* ArtNetPanel::warningExplanation() const
{
    return text::kArtNetWarningExplanation;
}

// ---- Opening and closing

void ArtNetPanel::windowOpening()
{
    // The stored values are eight-bit numbers; the setters refuse what is out of range
    // for its part, which then stays 0.
    PanelSettings& settings = parts_.settings;
    const auto stored = [&settings](const char* key) {
        return settings.hasKey(key) ? (settings.integerValue(key) & 0xFF) : 0;
    };
    socket_.setDMXdestinationNet(stored(kArtNetNetKey));
    socket_.setDMXdestinationSubnet(stored(kArtNetSubnetKey));
    socket_.setDMXdestinationUniverse(stored(kArtNetUniverseKey));
    loadArtNetKeepAlive();

    openDestinationList();
    openStartAddressPopup();
    refreshArtNetNetworks();
}

void ArtNetPanel::darkenForClosing()
{
    const std::array<std::uint8_t, output::artnet::kDMXchannelCount> silence{};
    socket_.setDMXvalues(1, silence);
    // A frame went out less than 25 ms ago, so this one waits for a timer that will not
    // run once the program has quit. The rig must go dark: send it now.
    if (socket_.isSendDMXdataWaiting()) {
        socket_.sendDMXdata();
    }
}

void ArtNetPanel::windowClosing()
{
    PanelSettings& settings = parts_.settings;
    settings.setIntegerValue(kArtNetNetKey, socket_.DMXdestinationNet());
    settings.setIntegerValue(kArtNetSubnetKey, socket_.DMXdestinationSubnet());
    settings.setIntegerValue(kArtNetUniverseKey, socket_.DMXdestinationUniverse());
    settings.setIntegerValue(kArtNetStartAddressKey, levels_.startAddressZeroBased());
}

// ---- Connecting

bool ArtNetPanel::connect()
{
    // An interface may have come, gone or changed its address since the pop-up was filled.
    refreshArtNetNetworks();
    const std::uint64_t errorsBefore = pArtNetErrorCount;
    if (!socket_.connect()) {
        // The socket holds back a repeat of the error it reported moments ago; the user must
        // still learn that this attempt failed too.
        if (pArtNetErrorCount == errorsBefore) {
            parts_.outputs.showMessage(std::string(text::kArtNetMessagePrefix) + text::kArtNetNotBound);
        }
        return false;
    }
    updateArtNetDMXvaluesFromBuffer();
    // A send error while connecting (the first poll, or this frame) opens the error dialog,
    // and the user may have answered it with "Disconnect".
    return socket_.isConnected();
}

void ArtNetPanel::updateArtNetDMXvaluesFromBuffer()
{
    socket_.setDMXvalues(1, universeOfLevels(parts_.lamps, levels_.startAddressZeroBased()));
}

// ---- Socket errors

void ArtNetPanel::ArtNetSocket_QZerror(const std::string& message, std::int64_t number)
{
    ++pArtNetErrorCount;
    if (number == 0) {
        parts_.outputs.showMessage(text::kArtNetMessagePrefix + message);
        return;
    }
    if (pSocketErrorMessageWindowIsOpen) {
        return;
    }
    DialogAnswer answer = DialogAnswer::cancel;
    {
        const FlagWhile open(pSocketErrorMessageWindowIsOpen);
        answer = parts_.outputs.ask(DialogRequest{DialogIcon::caution, message, text::kArtNetErrorExplanation,
                                                  text::kDisconnectCaption, text::kArtNetErrorContinueCaption, {}});
    }
    if (answer != DialogAnswer::action) {
        return;
    }
    socket_.disconnect();
    parts_.outputs.wentDown(*this);
}

// ---- Destination list

void ArtNetPanel::openDestinationList()
{
    view_.showDestinationColumns({{{text::kHeadingIPaddress, false},
                                         {text::kHeadingName, false},
                                         {text::kHeadingOutput, true},
                                         {text::kHeadingNet, true},
                                         {text::kHeadingSubnet, true},
                                         {text::kHeadingUniverse, true}}});
}

void ArtNetPanel::ArtNetSocket_DMXdestinationsListChange(std::int64_t index)
{
    // Emptying the list drops its selection, so selecting the same destination again below
    // counts as a change and sends it the whole universe.
    pRows.clear();
    pSelectedRow = -1;
    for (std::int64_t i = 0; i < socket_.DMXdestinationCount(); ++i) {
        pRows.push_back(rowFor(socket_.DMXdestination(i)));
    }
    view_.showDestinationRows(pRows);
    showUnlistedNodesNote();
    if (index >= 0 && index < static_cast<std::int64_t>(pRows.size())) {
        selectDestinationRow(index);
    }
}

void ArtNetPanel::showUnlistedNodesNote()
{
    const std::int64_t unlisted = socket_.unlistedNodeCount();
    unlistedNodesNote_.clear();
    if (unlisted > 0) {
        unlistedNodesNote_ = withThousandsSeparators(unlisted)
                             + (unlisted == 1 ? text::kUnlistedNodeMiddle : text::kUnlistedNodesMiddle)
                             + withThousandsSeparators(static_cast<std::int64_t>(socket_.destinationCap()))
                             + text::kUnlistedNodesSuffix;
    }
    showFootNote();
}

void ArtNetPanel::ArtNetSocket_DMXdestinationDataChange(std::int64_t index)
{
    if (index < 0 || index >= static_cast<std::int64_t>(pRows.size())) {
        return;
    }
    const DestinationRow fresh = rowFor(socket_.DMXdestination(index));
    DestinationRow& row = pRows[static_cast<std::size_t>(index)];
    row[3] = fresh[3];
    row[4] = fresh[4];
    row[5] = fresh[5];
    view_.showDestinationPortAddress(index, row[3], row[4], row[5]);
}

void ArtNetPanel::ArtNetSocket_DMXdestinationSelectionChange(std::int64_t index)
{
    // An index the list has no row for leaves nothing selected rather than a stale row.
    const bool valid = index >= 0 && index < static_cast<std::int64_t>(pRows.size());
    selectDestinationRow(valid ? index : -1);
}

void ArtNetPanel::selectDestinationRow(std::int64_t row)
{
    if (row == pSelectedRow) {
        return;
    }
    pSelectedRow = row;
    // The view may report this selection back as a change; it then finds it already made.
    view_.selectDestinationRow(row);
    destinationSelectionChanged();
}

void ArtNetPanel::DMXdestinationsLB_Change(std::int64_t row)
{
    if (row < 0 || row >= static_cast<std::int64_t>(pRows.size())) {
        row = -1;
    }
    if (row == pSelectedRow) {
        return;
    }
    pSelectedRow = row;
    destinationSelectionChanged();
}

void ArtNetPanel::destinationSelectionChanged()
{
    if (pSelectedRow < 0) {
        return;
    }
    // Makes the row's port address the wanted one; nothing happens if it already is the
    // socket's selection.
    socket_.setDMXdestinationIndex(pSelectedRow);
    updateArtNetDMXvaluesFromBuffer();
}

// ---- Start-address pop-up

void ArtNetPanel::openStartAddressPopup()
{
    std::int64_t stored = parts_.settings.hasKey(kArtNetStartAddressKey)
                              ? parts_.settings.integerValue(kArtNetStartAddressKey)
                              : 0;
    // A hand-edited value without a row would put dimmers past channel 512; it counts as
    // absent.
    if (stored < 0 || stored >= kStartAddressCount) {
        stored = 0;
    }
    levels_.setStartAddressZeroBased(stored);
    view_.showStartAddressRows(startAddressRows());
    view_.selectStartAddressRow(stored);
}

void ArtNetPanel::PopupMenuArtNetStartAddress_Change(std::int64_t row)
{
    if (row < 0 || row >= kStartAddressCount || row == levels_.startAddressZeroBased()) {
        return;
    }
    levels_.setStartAddressZeroBased(row);
    updateArtNetDMXvaluesFromBuffer();
}

} // namespace quendal::output::panel
