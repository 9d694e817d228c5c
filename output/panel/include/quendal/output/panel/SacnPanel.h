#pragma once

#include "quendal/output/panel/OutputPanel.h"
#include "quendal/output/panel/SacnView.h"
#include "quendal/output/sacn/SacnCodec.h"
#include "quendal/output/sacn/SacnLevels.h"
#include "quendal/output/sacn/SacnSender.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quendal::output::panel {

// The sACN box: its fields and stored choices, the source's CID, connecting and the
// sender's errors. It takes over the sender's error event for its lifetime.
class SacnPanel final : public OutputPanel {
public:
    // multicastInterface reads the interfaces afresh and gives the local address of the
    // network the Art-Net box's Network pop-up shows; empty when it has none.
    SacnPanel(OutputPanelParts parts, output::sacn::SacnSender& sender, SacnView& view,
              std::function<std::string()> multicastInterface);
    ~SacnPanel() override;
    SacnPanel(const SacnPanel&) = delete;
    SacnPanel& operator=(const SacnPanel&) = delete;

    desk::OutputStatusType status() const override { return desk::OutputStatusType::sacn; }
    OutputButton button() const override { return OutputButton::sacn; }
    const char* warningExplanation() const override;
    LevelOutput& levels() override { return levels_; }
    void windowOpening() override;
    // Checks the fields, then binds and sends the whole universe to the multicast group (out
    // of the Network pop-up's interface) or the unicast host. True when live.
    bool connect() override;
    // The closing packets may fail as the frames before them did; the user already chose to
    // stop, so that is no new question.
    void disconnect() override;
    // All zeros, then the terminated packets.
    void darkenForClosing() override { disconnect(); }

    // As for Art-Net, at the sACN start address.
    void updateSacnDMXvaluesFromBuffer();
    std::int64_t sacnStartAddressZeroBased() const { return levels_.startAddressZeroBased(); }
    // The CID of the last connect, as stored; all zeros before the first.
    std::string sacnCid() const;

    // ---- What the user does in the box. The fields are stored as typed and checked when
    // sACN connects; they take effect at the next connect, so a half-typed universe never
    // reaches the rig. The start address applies at once, as Art-Net's does.
    void BevelButtonConnectSacn_Action() { parts_.outputs.pressed(*this); }
    void SacnUniverseEF_TextChange(std::string_view text);
    void SacnPriorityEF_TextChange(std::string_view text);
    void SacnUnicastAddressEF_TextChange(std::string_view text);
    // Row 0 multicast, row 1 unicast.
    void PopupMenuSacnMode_Change(std::int64_t row);
    void PopupMenuSacnStartAddress_Change(std::int64_t row);

private:
    void SacnSender_Error(const std::string& message, std::int64_t number);

    // Reads the stored CID, or makes, stores and (when it replaces a damaged one) logs one.
    void loadSacnCid();
    std::string storedSacnText(const char* key, const char* fallback) const;
    bool storedSacnUnicast() const;
    // Shows why the fields cannot be used; the destination and numbers when they can.
    bool checkSacnSettings(output::sacn::SacnDestination& destination, std::int64_t& universe,
                           std::int64_t& priority);

    OutputPanelParts parts_;
    output::sacn::SacnSender& sender_;
    SacnView& view_;
    std::function<std::string()> multicastInterface_;
    output::sacn::SacnLevels levels_;
    std::string sacnUniverseText_;
    std::string sacnPriorityText_;
    std::string sacnUnicastAddressText_;
    output::sacn::Cid sacnCid_{};
    bool sacnErrorMessageIsOpen_ = false;
    bool sacnClosing_ = false;
    std::uint64_t sacnErrorCount_ = 0;
};

} // namespace quendal::output::panel
