#pragma once

#include "quendal/artnet/cQZArtNetSocket_monoport.h"
#include "quendal/desk/Desk.h"
#include "quendal/desk/LampLevels.h"
#include "quendal/output/lanbox/cQZLanBoxUDPsocket.h"
#include "quendal/output/network/ArtNetNetworkChoices.h"
#include "quendal/output/panel/PanelDialogs.h"
#include "quendal/output/panel/PanelKeys.h"
#include "quendal/output/panel/PanelSettings.h"
#include "quendal/output/panel/PanelView.h"
#include "quendal/output/sacn/SacnSender.h"
#include "quendal/platform/NetworkInterfaceSource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::output::panel {

// What the panel works on. Everything must outlive the panel.
struct ConnectionPanelParts {
    output::artnet::cQZArtNetSocket_monoport& artNet;
    lanbox::cQZLanBoxUDPsocket& lanBox;
    // Holds outputStatus and the Art-Net start address, and takes the keys the tab passes on.
    desk::Desk& desk;
    // The level each dimmer last asserted, from which whole Art-Net frames are rebuilt.
    const desk::LampLevels& lamps;
    PanelSettings& settings;
    PanelDialogs& dialogs;
    PanelView& view;
    // The machine's interfaces, read afresh whenever the Art-Net network is resolved.
    const NetworkInterfaceSource& networks;
    output::sacn::SacnSender& sacn;
    // Where the panel notes what it changed in the settings by itself.
    desk::EventLog& log;
};

// The Connect tab's logic: which output is live, the three connect buttons with their
// warnings, the Art-Net destination list, start address and network, the LanBox fields,
// the sACN fields and CID,
// the sockets' errors, and what the outputs need when the main window opens and closes.
// It also keeps the Art-Net keep-alive period that the Preferences tab sets.
//
// It takes over the sockets' owner events (the Art-Net list, data, selection and error
// events, and the LanBox error event) for its lifetime. Dialogs run modally and the event
// loop keeps turning while one is open, so every handler here may be entered while
// another is waiting for a dialog: at most one error dialog of each socket is open at a
// time, and button presses that reach the panel while any of its dialogs is open are
// ignored.
class ConnectionPanel {
public:
    static constexpr std::int64_t kStartAddressCount = 489; // "1" to "489" keep 24 dimmers in 512 channels

    explicit ConnectionPanel(ConnectionPanelParts parts);
    ~ConnectionPanel();
    ConnectionPanel(const ConnectionPanel&) = delete;
    ConnectionPanel& operator=(const ConnectionPanel&) = delete;

    // ---- The main window's opening and closing.
    // Loads the wanted Art-Net port address and keep-alive period, binds the LanBox when
    // "lanbox.always.connect" says so (without making it live), and fills the tab.
    void windowOpening();
    // Silences the live output and stores the Art-Net settings.
    void windowClosing();

    // ---- The outputs.
    desk::OutputStatusType outputStatus() const { return parts_.desk.outputStatus(); }
    // Ask, then resolve the network from a fresh reading of the interfaces, bind and send
    // the whole universe. True when the Art-Net output is bound.
    bool connectArtNet();
    // Ask, then bind to the stored address and port. True when the LanBox socket is bound.
    bool connectLanBox();
    // Rebuilds the whole universe from the recorded levels at the start address and sends it.
    void updateArtNetDMXvaluesFromBuffer();
    // Ask, check the fields, then bind and send the whole universe to the multicast group
    // (out of the Network pop-up's interface) or the unicast host. True when live.
    bool connectSacn();
    // As for Art-Net, at the sACN start address.
    void updateSacnDMXvaluesFromBuffer();

    // ---- What the user does on the tab.
    void BevelButtonConnectArtNet_Action();
    void BevelButtonConnectLanBox_Action();
    // The list's selection is now row (-1: none), whoever changed it.
    void DMXdestinationsLB_Change(std::int64_t row);
    void PopupMenuArtNetStartAddress_Change(std::int64_t row);
    void LanBoxPortEF_TextChange(std::string_view text);
    void LanBoxIPaddressEF_TextChange(std::string_view text);
    // The sACN box. The fields are stored as typed and checked when sACN connects; they
    // take effect at the next connect, so a half-typed universe never reaches the rig. The
    // start address applies at once, as Art-Net's does.
    void BevelButtonConnectSacn_Action();
    void SacnUniverseEF_TextChange(std::string_view text);
    void SacnPriorityEF_TextChange(std::string_view text);
    void SacnUnicastAddressEF_TextChange(std::string_view text);
    // Row 0 multicast, row 1 unicast.
    void PopupMenuSacnMode_Change(std::int64_t row);
    void PopupMenuSacnStartAddress_Change(std::int64_t row);
    // The CID of the last sACN connect, as stored; all zeros before the first.
    std::string sacnCid() const;
    // A key typed into one of the tab's controls. True when it must be kept from the control:
    // the desk used it, or the control does not take that character.
    bool keyDown(KeyReceiver receiver, std::string_view key, bool shiftHeld);

    // ---- The Art-Net "Network" pop-up.
    // Reads the machine's interfaces again, shows the rows with the stored network selected
    // (or the primary network and a note, when the stored interface is not there) and
    // applies it; while connected, a new broadcast address rebuilds the destination list
    // from a fresh poll. The tab calls this just before the pop-up opens, so that it lists
    // interfaces that came up since; connectArtNet calls it too.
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

private:
    // ---- Socket events.
    void ArtNetSocket_DMXdestinationsListChange(std::int64_t index);
    void ArtNetSocket_DMXdestinationDataChange(std::int64_t index);
    void ArtNetSocket_DMXdestinationSelectionChange(std::int64_t index);
    void ArtNetSocket_QZerror(const std::string& message, std::int64_t number);
    void LanBoxSocket_Error(const SocketError& error);
    void SacnSender_Error(const std::string& message, std::int64_t number);

    // ---- Buttons and output state.
    void setButtonLook(OutputButton button, ConnectButtonLook look);
    void showLive(OutputButton button);
    void showReleased(OutputButton button);
    void takeDownArtNet();
    void takeDownLanBox();
    void takeDownSacn();
    void disconnectSacn();
    // Every live output but the one about to connect goes down first.
    void takeDownOthers(desk::OutputStatusType keep);

    // ---- Destination list.
    void selectDestinationRow(std::int64_t row);
    void destinationSelectionChanged();

    // ---- LanBox settings.
    std::int64_t storedLanBoxPort() const;
    std::string storedLanBoxAddress() const;
    // Shows why the settings cannot be used; true when they can.
    bool checkLanBoxSettings(std::int64_t port, const std::string& address);
    void bindLanBoxOnOpening();
    void zeroLanBoxChannels();

    // ---- Opening steps of the tab's controls.
    void openDestinationList();
    void openStartAddressPopup();
    void openLanBoxFields();
    void openSacnBox();
    // ---- sACN settings.
    // Reads the stored CID, or makes, stores and (when it replaces a damaged one) logs one.
    void loadSacnCid();
    std::string storedSacnText(const char* key, const char* fallback) const;
    bool storedSacnUnicast() const;
    // Shows why the fields cannot be used; the destination and numbers when they can.
    bool checkSacnSettings(output::sacn::SacnDestination& destination, std::int64_t& universe,
                           std::int64_t& priority);

    // ---- Art-Net settings beyond the tab: the network polled and the keep-alive.
    std::string storedNetworkName() const;
    void showNetworkNote(std::string note);
    // The line at the foot of the Art-Net box carries the network note and the count of
    // nodes left out of the destination list, whichever apply.
    void showUnlistedNodesNote();
    void showFootNote();
    void applyArtNetNetwork();
    void loadArtNetKeepAlive();

    // ---- Dialogs. Every dialog goes through ask(), which counts it as open meanwhile.
    DialogAnswer ask(const DialogRequest& request);
    void showMessage(const std::string& message, const std::string& explanation = {});

    ConnectionPanelParts parts_;

    ConnectButtonLook pArtNetButtonLook;
    ConnectButtonLook pLanBoxButtonLook;
    ConnectButtonLook sacnButtonLook_;
    std::string sacnUniverseText_;
    std::string sacnPriorityText_;
    std::string sacnUnicastAddressText_;
    output::sacn::Cid sacnCid_{};
    bool sacnErrorMessageIsOpen_ = false;
    bool sacnClosing_ = false;
    std::uint64_t sacnErrorCount_ = 0;
    std::vector<DestinationRow> pRows;
    std::int64_t pSelectedRow = -1;
    std::string pLanBoxPortText;
    std::string pLanBoxAddressText;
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

    int pOpenDialogCount = 0;
    bool pSocketErrorMessageWindowIsOpen = false;
    bool pLanBoxErrorMessageIsOpen = false;
    // While connectLanBox binds, the socket's error event is held back: the failed bind is
    // shown once, after it, with its code.
    bool pLanBoxBindInProgress = false;
    std::string pLanBoxBindErrorMessage;
    // Every error each socket raised; an operation compares them before and after.
    std::uint64_t pArtNetErrorCount = 0;
    std::uint64_t pLanBoxErrorCount = 0;
};

} // namespace quendal::output::panel
