#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quendal::output::panel {

enum class OutputButton { artNet, lanBox, sacn };

// How a connect button looks: a live output's button reads "Disconnect", is shown pressed
// and has its highlight frame visible.
struct ConnectButtonLook {
    std::string caption;
    bool pressed = false;
    bool highlightVisible = false;

    friend bool operator==(const ConnectButtonLook&, const ConnectButtonLook&) = default;
};

inline constexpr std::size_t kDestinationColumnCount = 6;

struct DestinationColumn {
    std::string heading;
    bool centred = false;

    friend bool operator==(const DestinationColumn&, const DestinationColumn&) = default;
};

// One row of the destination list: IP address, name, output number, Net, Sub-Net, Universe.
using DestinationRow = std::array<std::string, kDestinationColumnCount>;

// What the Connect tab shows. The panel decides everything; the view only paints it and
// hands the user's actions back to the panel. Selections the panel makes may come back
// from the view as if the user had made them; the panel recognises them.
class PanelView {
public:
    virtual ~PanelView() = default;

    virtual void showConnectButton(OutputButton button, const ConnectButtonLook& look) = 0;

    virtual void showDestinationColumns(const std::array<DestinationColumn, kDestinationColumnCount>& columns) = 0;
    // Replaces every row; no row is selected afterwards.
    virtual void showDestinationRows(const std::vector<DestinationRow>& rows) = 0;
    // Rewrites the Net, Sub-Net and Universe cells of one existing row.
    virtual void showDestinationPortAddress(std::int64_t row, const std::string& net, const std::string& subnet,
                                            const std::string& universe) = 0;
    // -1 clears the selection.
    virtual void selectDestinationRow(std::int64_t row) = 0;

    virtual void showStartAddressRows(const std::vector<std::string>& rows) = 0;
    virtual void selectStartAddressRow(std::int64_t row) = 0;

    // The "Network" pop-up of the Art-Net box. Replacing the rows may leave any row
    // selected; the panel selects the right one straight after.
    virtual void showNetworkRows(const std::vector<std::string>& rows) = 0;
    virtual void selectNetworkRow(std::int64_t row) = 0;
    // A short line beside the pop-up, in place of a dialog; empty hides it.
    virtual void showNetworkNote(const std::string& note) = 0;

    virtual void showLanBoxPortText(const std::string& text) = 0;
    virtual void showLanBoxAddressText(const std::string& text) = 0;

    // The sACN box: its start-address pop-up, its fields, and whether it sends to one host
    // (the address field is then the one that counts) or to the universe's multicast group.
    virtual void showSacnStartAddressRows(const std::vector<std::string>& rows) = 0;
    virtual void selectSacnStartAddressRow(std::int64_t row) = 0;
    virtual void showSacnUniverseText(const std::string& text) = 0;
    virtual void showSacnPriorityText(const std::string& text) = 0;
    virtual void showSacnUnicast(bool unicast) = 0;
    virtual void showSacnUnicastAddressText(const std::string& text) = 0;
};

} // namespace quendal::output::panel
