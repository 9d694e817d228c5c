#include "quendal/output/panel/ConnectionPanel.h"

#include "quendal/output/panel/LanBoxSettingValues.h"
#include "quendal/output/panel/PanelTexts.h"
#include "quendal/output/network/IPv4Network.h"
#include "quendal/output/network/SingleHostDestination.h"

#include "PanelInternals.h"

#include <cstdint>
#include <optional>
#include <string>

// The Art-Net destination list, the start-address pop-up, the LanBox fields and the keys
// typed into them.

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

std::string notOneHostExplanation(const std::string& address, const network::DestinationCheck& check)
{
    using network::DestinationReach;
    switch (check.reach) {
    case DestinationReach::unspecified:
        return text::kLanBoxNotOneHostUnspecified;
    case DestinationReach::limitedBroadcast:
        return text::kLanBoxNotOneHostLimitedBroadcast;
    case DestinationReach::multicast:
        return address + text::kLanBoxNotOneHostMulticast;
    case DestinationReach::directedBroadcast:
        return address + text::kLanBoxNotOneHostDirectedBroadcast + check.interfaceName + " (" + check.network +
               text::kLanBoxNotOneHostDirectedBroadcastEnd;
    case DestinationReach::networkAddress:
        return address + text::kLanBoxNotOneHostNetworkAddress + check.interfaceName + " (" + check.network +
               text::kLanBoxNotOneHostNetworkAddressEnd;
    case DestinationReach::oneHost:
        break;
    }
    return {};
}

// ---- Destination list

void ConnectionPanel::openDestinationList()
{
    parts_.view.showDestinationColumns({{{text::kHeadingIPaddress, false},
                                         {text::kHeadingName, false},
                                         {text::kHeadingOutput, true},
                                         {text::kHeadingNet, true},
                                         {text::kHeadingSubnet, true},
                                         {text::kHeadingUniverse, true}}});
}

void ConnectionPanel::ArtNetSocket_DMXdestinationsListChange(std::int64_t index)
{
    // Emptying the list drops its selection, so selecting the same destination again below
    // counts as a change and sends it the whole universe.
    pRows.clear();
    pSelectedRow = -1;
    const output::artnet::cQZArtNetSocket_monoport& artNet = parts_.artNet;
    for (std::int64_t i = 0; i < artNet.DMXdestinationCount(); ++i) {
        pRows.push_back(rowFor(artNet.DMXdestination(i)));
    }
    parts_.view.showDestinationRows(pRows);
    showUnlistedNodesNote();
    if (index >= 0 && index < static_cast<std::int64_t>(pRows.size())) {
        selectDestinationRow(index);
    }
}

void ConnectionPanel::showUnlistedNodesNote()
{
    const std::int64_t unlisted = parts_.artNet.unlistedNodeCount();
    unlistedNodesNote_.clear();
    if (unlisted > 0) {
        unlistedNodesNote_ = withThousandsSeparators(unlisted)
                             + (unlisted == 1 ? text::kUnlistedNodeMiddle : text::kUnlistedNodesMiddle)
                             + withThousandsSeparators(static_cast<std::int64_t>(parts_.artNet.destinationCap()))
                             + text::kUnlistedNodesSuffix;
    }
    showFootNote();
}

void ConnectionPanel::ArtNetSocket_DMXdestinationDataChange(std::int64_t index)
{
    if (index < 0 || index >= static_cast<std::int64_t>(pRows.size())) {
        return;
    }
    const DestinationRow fresh = rowFor(parts_.artNet.DMXdestination(index));
    DestinationRow& row = pRows[static_cast<std::size_t>(index)];
    row[3] = fresh[3];
    row[4] = fresh[4];
    row[5] = fresh[5];
    parts_.view.showDestinationPortAddress(index, row[3], row[4], row[5]);
}

void ConnectionPanel::ArtNetSocket_DMXdestinationSelectionChange(std::int64_t index)
{
    // An index the list has no row for leaves nothing selected rather than a stale row.
    const bool valid = index >= 0 && index < static_cast<std::int64_t>(pRows.size());
    selectDestinationRow(valid ? index : -1);
}

void ConnectionPanel::selectDestinationRow(std::int64_t row)
{
    if (row == pSelectedRow) {
        return;
    }
    pSelectedRow = row;
    // The view may report this selection back as a change; it then finds it already made.
    parts_.view.selectDestinationRow(row);
    destinationSelectionChanged();
}

void ConnectionPanel::DMXdestinationsLB_Change(std::int64_t row)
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

void ConnectionPanel::destinationSelectionChanged()
{
    if (pSelectedRow < 0) {
        return;
    }
    // Makes the row's port address the wanted one; nothing happens if it already is the
    // socket's selection.
    parts_.artNet.setDMXdestinationIndex(pSelectedRow);
    updateArtNetDMXvaluesFromBuffer();
}

// ---- Start-address pop-up

void ConnectionPanel::openStartAddressPopup()
{
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(kStartAddressCount));
    for (std::int64_t shown = 1; shown <= kStartAddressCount; ++shown) {
        rows.push_back(std::to_string(shown));
    }
    std::int64_t stored = parts_.settings.hasKey(kArtNetStartAddressKey)
                              ? parts_.settings.integerValue(kArtNetStartAddressKey)
                              : 0;
    // A hand-edited value without a row would put dimmers past channel 512; it counts as
    // absent.
    if (stored < 0 || stored >= kStartAddressCount) {
        stored = 0;
    }
    parts_.desk.setArtNetStartAddressZeroBased(stored);
    parts_.view.showStartAddressRows(rows);
    parts_.view.selectStartAddressRow(stored);
}

void ConnectionPanel::PopupMenuArtNetStartAddress_Change(std::int64_t row)
{
    if (row < 0 || row >= kStartAddressCount || row == parts_.desk.ArtNetStartAddressZeroBased()) {
        return;
    }
    parts_.desk.setArtNetStartAddressZeroBased(row);
    updateArtNetDMXvaluesFromBuffer();
}

// ---- LanBox fields

void ConnectionPanel::openLanBoxFields()
{
    pLanBoxPortText = std::to_string(storedLanBoxPort());
    pLanBoxAddressText = storedLanBoxAddress();
    parts_.view.showLanBoxPortText(pLanBoxPortText);
    parts_.view.showLanBoxAddressText(pLanBoxAddressText);
}

void ConnectionPanel::LanBoxPortEF_TextChange(std::string_view text)
{
    // The text the panel put there itself, reported back, is no edit.
    if (text == pLanBoxPortText) {
        return;
    }
    pLanBoxPortText = text;
    parts_.settings.setIntegerValue(kLanBoxPortKey, portFieldValue(text));
}

void ConnectionPanel::LanBoxIPaddressEF_TextChange(std::string_view text)
{
    if (text == pLanBoxAddressText) {
        return;
    }
    pLanBoxAddressText = text;
    parts_.settings.setStringValue(kLanBoxAddressKey, pLanBoxAddressText);
}

std::int64_t ConnectionPanel::storedLanBoxPort() const
{
    return parts_.settings.hasKey(kLanBoxPortKey) ? parts_.settings.integerValue(kLanBoxPortKey)
                                                  : kLanBoxDefaultPort;
}

std::string ConnectionPanel::storedLanBoxAddress() const
{
    // A cleared field stays cleared: connecting then says the address is missing, rather
    // than sending to the default address the user removed.
    return parts_.settings.hasText(kLanBoxAddressKey) ? parts_.settings.stringValue(kLanBoxAddressKey)
                                                     : std::string(kLanBoxDefaultAddress);
}

bool ConnectionPanel::checkLanBoxSettings(std::int64_t port, const std::string& address)
{
    if (!isUsableLanBoxPort(port)) {
        showMessage(text::kLanBoxPortInvalidPrefix + std::to_string(port), text::kLanBoxPortInvalidExplanation);
        return false;
    }
    if (!isPlainIPv4Address(address)) {
        showMessage(text::kLanBoxAddressInvalidPrefix + ("\"" + address + "\""),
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
        showMessage(text::kLanBoxAddressInvalidPrefix + ("\"" + address + "\""),
                    notOneHostExplanation(address, check) + text::kLanBoxNotOneHostAdvice);
        return false;
    }
    return true;
}

// ---- Keys

bool ConnectionPanel::keyDown(KeyReceiver receiver, std::string_view key, bool shiftHeld)
{
    if (receiverKeepsKey(receiver, key)) {
        return false;
    }
    if (parts_.desk.handleKeyDown(key, shiftHeld)) {
        return true;
    }
    return receiverRefusesKey(receiver, key);
}

} // namespace quendal::output::panel
