#pragma once

#include "quendal/artnet/ArtNetLevels.h"
#include "quendal/artnet/cQZArtNetSocket_monoport.h"
#include "quendal/output/network/ArtNetNetworkChoices.h"
#include "quendal/output/panel/ArtNetView.h"
#include "quendal/output/panel/OutputPanel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quendal::output::panel {

// The Art-Net box: the destination list, the start address, the Network pop-up (which the
// sACN box multicasts by too), the socket's errors, and the keep-alive period that the
// Preferences tab sets.
//
// It takes over the socket's owner events (the list, data, selection and error events) for
// its lifetime.
class ArtNetPanel final : public OutputPanel {
public:
    ArtNetPanel(OutputPanelParts parts, output::artnet::cQZArtNetSocket_monoport& socket, ArtNetView& view);
    ~ArtNetPanel() override;
    ArtNetPanel(const ArtNetPanel&) = delete;
    ArtNetPanel& operator=(const ArtNetPanel&) = delete;

    desk::OutputStatusType status() const override { return desk::OutputStatusType::artNet; }
    OutputButton button() const override { return OutputButton::artNet; }
    const char* warningExplanation() const override;
    LevelOutput& levels() override { return levels_; }
    // Loads the wanted port address and keep-alive period and fills the box.
    void windowOpening() override;
    // Resolves the network from a fresh reading of the interfaces, binds and sends the whole
    // universe. True when the output is bound.
    bool connect() override;
    void disconnect() override { socket_.disconnect(); }
    // An all-dark frame, sent at once.
    void darkenForClosing() override;
    // Stores the port address and the start address.
    void windowClosing() override;

    // Rebuilds the whole universe from the recorded levels at the start address and sends it.
    void updateArtNetDMXvaluesFromBuffer();
    std::int64_t artNetStartAddressZeroBased() const { return levels_.startAddressZeroBased(); }

    // ---- What the user does in the box.
    void BevelButtonConnectArtNet_Action() { parts_.outputs.pressed(*this); }
    // The list's selection is now row (-1: none), whoever changed it.
    void DMXdestinationsLB_Change(std::int64_t row);
    void PopupMenuArtNetStartAddress_Change(std::int64_t row);

    // ---- The "Network" pop-up.
    // Reads the machine's interfaces again, shows the rows with the stored network selected
    // (or the primary network and a note, when the stored interface is not there) and
    // applies it; while connected, a new broadcast address rebuilds the destination list
    // from a fresh poll. The tab calls this just before the pop-up opens, so that it lists
    // interfaces that came up since; connecting calls it too.
    void refreshArtNetNetworks();
    // The user chose a row: its interface name is stored under "artnet.network" and the
    // network applies at once (the next connect, when not connected). The row already
    // selected, and rows the panel shows while it fills the pop-up, change nothing.
    void PopupMenuArtNetNetwork_Change(std::int64_t row);
    // The network that polls go to now, as shown: the selected row's choice.
    const network::ArtNetNetworkChoice& artNetNetwork() const;

    // ---- The Preferences tab's "Art-Net keep-alive" pop-up; its rows are
    // kArtNetKeepAliveChoices (ArtNetKeepAliveChoices.h), captions and periods.
    // The row of the period in use.
    std::int64_t artNetKeepAliveRow() const;
    // The user chose a row: its period is stored under "artnet.keepalive.ms" and applies at
    // once, counted from the last frame sent. Rows out of range and the current row change
    // nothing.
    void PopupMenuArtNetKeepAlive_Change(std::int64_t row);
    // Told every period the socket is given, loaded or chosen: sACN repeats at the same.
    std::function<void(std::int64_t periodMs)> keepAliveChanged;

private:
    // ---- Socket events.
    void ArtNetSocket_DMXdestinationsListChange(std::int64_t index);
    void ArtNetSocket_DMXdestinationDataChange(std::int64_t index);
    void ArtNetSocket_DMXdestinationSelectionChange(std::int64_t index);
    void ArtNetSocket_QZerror(const std::string& message, std::int64_t number);

    // ---- Destination list and start address.
    void openDestinationList();
    void openStartAddressPopup();
    void selectDestinationRow(std::int64_t row);
    void destinationSelectionChanged();

    // ---- Network and keep-alive.
    std::string storedNetworkName() const;
    void showNetworkNote(std::string note);
    // The line at the foot of the box carries the network note and the count of nodes left
    // out of the destination list, whichever apply.
    void showUnlistedNodesNote();
    void showFootNote();
    void applyArtNetNetwork();
    void loadArtNetKeepAlive();
    void setKeepAlivePeriodMs(std::int64_t period);

    OutputPanelParts parts_;
    output::artnet::cQZArtNetSocket_monoport& socket_;
    ArtNetView& view_;
    output::artnet::ArtNetLevels levels_;
    std::vector<DestinationRow> pRows;
    std::int64_t pSelectedRow = -1;
    // Where the socket was made to poll: the primary network's broadcast address, which
    // tests point at loopback. Read before the panel first changes the socket's network.
    std::string pPrimaryBroadcastAddress;
    std::vector<network::ArtNetNetworkChoice> pNetworkChoices;
    std::int64_t pNetworkRow = 0;
    std::string pNetworkNote;
    std::string unlistedNodesNote_;
    std::string footNote_;
    // While the panel fills the network pop-up, its changes are the panel's own.
    bool pShowingNetworks = false;
    bool pSocketErrorMessageWindowIsOpen = false;
    // Every error the socket raised; connecting compares them before and after.
    std::uint64_t pArtNetErrorCount = 0;
};

} // namespace quendal::output::panel
