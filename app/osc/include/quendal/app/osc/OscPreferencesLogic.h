#pragma once

#include "quendal/app/osc/OscInput.h"
#include "quendal/app/osc/OscSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace quendal {
class NetworkInterfaceSource;
class cQZpreferencesManager;
} // namespace quendal

namespace quendal::app::osc {

// What the OSC row of the Preferences tab shows.
struct OscRowState {
    bool allowed = false;
    std::string portText;
    // "All networks", then each interface by name and address; `chosenNetwork` indexes it.
    std::vector<std::string> networkLabels;
    int chosenNetwork = 0;
    // "Off", "Listening on UDP port 8000", or why not (a port that is taken, say).
    std::string status;
    bool operator==(const OscRowState&) const = default;
};

// The OSC row's logic, without widgets: it shows the stored settings, stores what the user
// changes and has OSC follow at once. A port field that does not hold a port (1-65535) is
// neither stored nor applied; the status says so.
class OscPreferencesLogic {
public:
    using Apply = std::function<void(const OscSettings&)>;

    OscPreferencesLogic(cQZpreferencesManager& preferences, const NetworkInterfaceSource& interfaces, Apply apply);

    const OscRowState& state() const { return state_; }
    // Called after the state changed, so the row repaints.
    std::function<void()> changed;

    void allowToggled(bool allowed);
    void portEdited(const std::string& text);
    void networkChosen(int index);
    // The running service's status line.
    void showStatus(const std::string& status);
    // Reads the interfaces again (the pop-up is about to open).
    void refreshNetworks();

private:
    void store();
    void update(OscRowState next);

    cQZpreferencesManager& preferences_;
    const NetworkInterfaceSource& interfaces_;
    Apply apply_;
    OscSettings settings_;
    std::vector<std::string> networkNames_; // parallel to the labels; "all" first
    OscRowState state_;
    std::string serviceStatus_;
};

} // namespace quendal::app::osc
