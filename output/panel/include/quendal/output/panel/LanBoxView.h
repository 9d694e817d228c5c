#pragma once

#include <string>

namespace quendal::output::panel {

// What the LanBox box shows.
class LanBoxView {
public:
    virtual ~LanBoxView() = default;
    virtual void showLanBoxPortText(const std::string& text) = 0;
    virtual void showLanBoxAddressText(const std::string& text) = 0;
};

} // namespace quendal::output::panel
