#pragma once

#include "quendal/output/lanbox/LanBoxLevels.h"
#include "quendal/output/lanbox/cQZLanBoxUDPsocket.h"
#include "quendal/output/panel/LanBoxView.h"
#include "quendal/output/panel/OutputPanel.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quendal::output::panel {

// The LanBox box: the port and address fields, binding at opening when the settings say
// so, connecting, zeroing at closing and the socket's errors. It takes over the socket's
// error event for its lifetime.
class LanBoxPanel final : public OutputPanel {
public:
    LanBoxPanel(OutputPanelParts parts, lanbox::cQZLanBoxUDPsocket& socket, LanBoxView& view);
    ~LanBoxPanel() override;
    LanBoxPanel(const LanBoxPanel&) = delete;
    LanBoxPanel& operator=(const LanBoxPanel&) = delete;

    desk::OutputStatusType status() const override { return desk::OutputStatusType::lanBox; }
    OutputButton button() const override { return OutputButton::lanBox; }
    const char* warningExplanation() const override;
    LevelOutput& levels() override { return levels_; }
    // Binds when "lanbox.always.connect" says so (without making it live) and fills the fields.
    void windowOpening() override;
    // Binds to the stored address and port. True when the socket is bound.
    bool connect() override;
    void disconnect() override { socket_.disconnect(); }
    // Every channel to 0, then the socket lets go.
    void darkenForClosing() override;

    // ---- What the user does in the box.
    void BevelButtonConnectLanBox_Action() { parts_.outputs.pressed(*this); }
    void LanBoxPortEF_TextChange(std::string_view text);
    void LanBoxIPaddressEF_TextChange(std::string_view text);

private:
    void LanBoxSocket_Error(const SocketError& error);

    std::int64_t storedLanBoxPort() const;
    std::string storedLanBoxAddress() const;
    // Shows why the settings cannot be used; true when they can.
    bool checkLanBoxSettings(std::int64_t port, const std::string& address);
    void bindLanBoxOnOpening();
    void openLanBoxFields();
    void zeroLanBoxChannels();

    OutputPanelParts parts_;
    lanbox::cQZLanBoxUDPsocket& socket_;
    LanBoxView& view_;
    lanbox::LanBoxLevels levels_;
    std::string pLanBoxPortText;
    std::string pLanBoxAddressText;
    bool pLanBoxErrorMessageIsOpen = false;
    // While connect binds, the socket's error event is held back: the failed bind is shown
    // once, after it, with its code.
    bool pLanBoxBindInProgress = false;
    std::string pLanBoxBindErrorMessage;
    // Every error the socket raised; zeroing compares them before and after.
    std::uint64_t pLanBoxErrorCount = 0;
};

} // namespace quendal::output::panel
