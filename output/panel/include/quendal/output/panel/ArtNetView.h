#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quendal::output::panel {

inline constexpr std::size_t kDestinationColumnCount = 6;

struct DestinationColumn {
    std::string heading;
    bool centred = false;

    friend bool operator==(const DestinationColumn&, const DestinationColumn&) = default;
};

// One row of the destination list: IP address, name, output number, Net, Sub-Net, Universe.
using DestinationRow = std::array<std::string, kDestinationColumnCount>;

// What the Art-Net box shows.
class ArtNetView {
public:
    virtual ~ArtNetView() = default;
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
    // The "Network" pop-up. Replacing the rows may leave any row selected; the panel selects
    // the right one straight after.
    virtual void showNetworkRows(const std::vector<std::string>& rows) = 0;
    virtual void selectNetworkRow(std::int64_t row) = 0;
    // A short line beside the pop-up, in place of a dialog; empty hides it.
    virtual void showNetworkNote(const std::string& note) = 0;
};

} // namespace quendal::output::panel
