#include "quendal/output/panel/ArtNetPanel.h"

#include "quendal/output/panel/ArtNetKeepAliveChoices.h"
#include "quendal/output/panel/PanelTexts.h"

#include "FlagWhile.h"

#include <string>
#include <vector>

// The Art-Net settings beyond the destination and start address: which network is polled,
// and how often an unchanged universe is sent again.

namespace quendal::output::panel {

namespace {

// A hand-edited setting can hold anything; the note beside the pop-up stays one short line.
std::string noteSafeName(std::string name)
{
    constexpr std::size_t kLongest = 32;
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    if (name.size() > kLongest) {
        std::size_t cut = kLongest;
        // Not inside a UTF-8 sequence: back to the byte that starts one.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name = name.substr(0, cut) + "...";
    }
    return name;
}

} // namespace

// ---- Network

void ArtNetPanel::refreshArtNetNetworks()
{
    const network::ArtNetNetworkChoices choices(parts_.networks.interfaces(), pPrimaryBroadcastAddress);
    const std::string stored = storedNetworkName();
    const std::optional<std::size_t> row = choices.rowOf(stored);
    pNetworkChoices = choices.rows();
    // A missing interface is not forgotten: the setting keeps its name, so that it is used
    // again once it is back (a USB adaptor plugged in after start-up), and the note says why
    // the primary network is in use meanwhile.
    pNetworkRow = row ? static_cast<std::int64_t>(*row) : 0;
    std::vector<std::string> captions;
    captions.reserve(pNetworkChoices.size());
    for (const network::ArtNetNetworkChoice& choice : pNetworkChoices) {
        captions.push_back(choice.caption);
    }
    {
        // A pop-up whose rows are replaced reports its passing selections as changes.
        const FlagWhile showing(pShowingNetworks);
        view_.showNetworkRows(captions);
        view_.selectNetworkRow(pNetworkRow);
    }
    showNetworkNote(row ? std::string()
                        : text::kNetworkMissingPrefix + noteSafeName(stored) + text::kNetworkMissingSuffix);
    applyArtNetNetwork();
}

void ArtNetPanel::PopupMenuArtNetNetwork_Change(std::int64_t row)
{
    const bool offered = row >= 0 && row < static_cast<std::int64_t>(pNetworkChoices.size());
    if (pShowingNetworks || !offered || row == pNetworkRow) {
        return;
    }
    pNetworkRow = row;
    const network::ArtNetNetworkChoice& choice = pNetworkChoices[static_cast<std::size_t>(row)];
    parts_.settings.setStringValue(kArtNetNetworkKey, choice.storedName);
    showNetworkNote({});
    applyArtNetNetwork();
}

const network::ArtNetNetworkChoice& ArtNetPanel::artNetNetwork() const
{
    return pNetworkChoices[static_cast<std::size_t>(pNetworkRow)];
}

std::string ArtNetPanel::storedNetworkName() const
{
    return parts_.settings.hasKey(kArtNetNetworkKey) ? parts_.settings.stringValue(kArtNetNetworkKey) : std::string();
}

void ArtNetPanel::showNetworkNote(std::string note)
{
    pNetworkNote = std::move(note);
    showFootNote();
}

void ArtNetPanel::showFootNote()
{
    std::string note = pNetworkNote;
    if (!note.empty() && !unlistedNodesNote_.empty()) {
        note += ' ';
    }
    note += unlistedNodesNote_;
    if (note == footNote_) {
        return;
    }
    footNote_ = std::move(note);
    view_.showNetworkNote(footNote_);
}

void ArtNetPanel::applyArtNetNetwork()
{
    // Copied: the socket's events reach the panel while it changes networks.
    const network::ArtNetNetworkChoice choice = artNetNetwork();
    socket_.setNetwork(choice.broadcastAddress, choice.localAddress);
}

// ---- Keep-alive

void ArtNetPanel::loadArtNetKeepAlive()
{
    PanelSettings& settings = parts_.settings;
    std::int64_t period = kArtNetKeepAliveDefaultMs;
    // Anything but the plain decimal text of a period the pop-up offers (hand-edited, or
    // from a later version) counts as absent. Read as a number, text that is none reads as
    // 0, which would turn the keep-alive off; far apart, nodes would drop to their
    // fail-safe look between frames. The standard's advice is what the default gives. The
    // stored text stays until the user chooses.
    if (settings.hasKey(kArtNetKeepAliveKey)) {
        const std::int64_t stored = settings.integerValue(kArtNetKeepAliveKey);
        if (artNetKeepAliveRowFor(stored) && settings.stringValue(kArtNetKeepAliveKey) == std::to_string(stored)) {
            period = stored;
        }
    }
    setKeepAlivePeriodMs(period);
}

std::int64_t ArtNetPanel::artNetKeepAliveRow() const
{
    return static_cast<std::int64_t>(artNetKeepAliveRowFor(socket_.keepAlivePeriodMs()).value_or(0));
}

void ArtNetPanel::PopupMenuArtNetKeepAlive_Change(std::int64_t row)
{
    if (row < 0 || row >= static_cast<std::int64_t>(kArtNetKeepAliveChoices.size()) || row == artNetKeepAliveRow()) {
        return;
    }
    const std::int64_t period = kArtNetKeepAliveChoices[static_cast<std::size_t>(row)].periodMs;
    parts_.settings.setIntegerValue(kArtNetKeepAliveKey, period);
    setKeepAlivePeriodMs(period);
}

void ArtNetPanel::setKeepAlivePeriodMs(std::int64_t period)
{
    socket_.setKeepAlivePeriodMs(period);
    if (keepAliveChanged) {
        keepAliveChanged(period);
    }
}

} // namespace quendal::output::panel
