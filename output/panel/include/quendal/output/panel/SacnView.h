#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quendal::output::panel {

// What the sACN box shows: its start-address pop-up, its fields, and whether it sends to one
// host (the address field is then the one that counts) or to the universe's multicast group.
class SacnView {
public:
    virtual ~SacnView() = default;
    virtual void showSacnStartAddressRows(const std::vector<std::string>& rows) = 0;
    virtual void selectSacnStartAddressRow(std::int64_t row) = 0;
    virtual void showSacnUniverseText(const std::string& text) = 0;
    virtual void showSacnPriorityText(const std::string& text) = 0;
    virtual void showSacnUnicast(bool unicast) = 0;
    virtual void showSacnUnicastAddressText(const std::string& text) = 0;
};

} // namespace quendal::output::panel
