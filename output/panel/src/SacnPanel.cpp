#include "quendal/output/panel/SacnPanel.h"

#include "quendal/output/panel/LanBoxSettingValues.h"
#include "quendal/output/panel/PanelTexts.h"
#include "quendal/output/network/IPv4Network.h"

#include "FlagWhile.h"
#include "PanelInternals.h"

#include <array>
#include <optional>
#include <random>
#include <utility>

// The sACN box: its fields and stored choices, the source's CID, connecting and the
// sender's errors.

namespace quendal::output::panel {

namespace {

constexpr const char* kDefaultUniverseText = "1";
constexpr const char* kDefaultPriorityText = "100";

// Digits only, and few enough that no reading can overflow; then within the range.
std::optional<std::int64_t> wholeNumberIn(std::string_view text, std::int64_t lowest, std::int64_t highest)
{
    constexpr std::size_t kLongest = 9;
    if (text.empty() || text.size() > kLongest) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

output::sacn::Cid freshCid()
{
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(source() & 0xFF);
    }
    return output::sacn::makeRandomCid(bytes);
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

SacnPanel::SacnPanel(OutputPanelParts parts, output::sacn::SacnSender& sender, SacnView& view,
                     std::function<std::string()> multicastInterface)
    : parts_(parts), sender_(sender), view_(view), multicastInterface_(std::move(multicastInterface)), levels_(sender)
{
    sender_.setErrorHandler(
        [this](const std::string& message, std::int64_t number) { SacnSender_Error(message, number); });
}

SacnPanel::~SacnPanel()
{
    sender_.setErrorHandler(nullptr);
}

const char* SacnPanel::warningExplanation() const
{
    return text::kSacnWarningExplanation;
}

// ---- Opening

void SacnPanel::windowOpening()
{
    // Stored as shown; a hand-edited value without a row counts as absent, as for Art-Net.
    const std::optional<std::int64_t> stored =
        parts_.settings.hasKey(kSacnStartAddressKey)
            ? wholeNumberIn(parts_.settings.stringValue(kSacnStartAddressKey), 1, kStartAddressCount)
            : std::nullopt;
    const std::int64_t row = stored.value_or(1) - 1;
    levels_.setStartAddressZeroBased(row);
    view_.showSacnStartAddressRows(startAddressRows());
    view_.selectSacnStartAddressRow(row);

    sacnUniverseText_ = storedSacnText(kSacnUniverseKey, kDefaultUniverseText);
    sacnPriorityText_ = storedSacnText(kSacnPriorityKey, kDefaultPriorityText);
    sacnUnicastAddressText_ = storedSacnText(kSacnUnicastAddressKey, "");
    view_.showSacnUniverseText(sacnUniverseText_);
    view_.showSacnPriorityText(sacnPriorityText_);
    view_.showSacnUnicast(storedSacnUnicast());
    view_.showSacnUnicastAddressText(sacnUnicastAddressText_);
}

void SacnPanel::loadSacnCid()
{
    PanelSettings& settings = parts_.settings;
    const bool present = settings.hasText(kSacnCidKey);
    const std::string stored = present ? settings.stringValue(kSacnCidKey) : std::string();
    if (const std::optional<output::sacn::Cid> cid = output::sacn::parseCid(stored)) {
        sacnCid_ = *cid;
    } else {
        // Receivers tell sources apart by the CID alone: it is made once, at the first
        // connect, and kept, so that a console merging by priority sees the same source
        // after a restart.
        sacnCid_ = freshCid();
        const std::string fresh = output::sacn::formatCid(sacnCid_);
        settings.setStringValue(kSacnCidKey, fresh);
        if (present) {
            parts_.log.appendTextToLog(text::kSacnCidReplacedPrefix + stored + text::kSacnCidReplacedMiddle + fresh);
        }
    }
    sender_.setCid(sacnCid_);
}

std::string SacnPanel::sacnCid() const
{
    return output::sacn::formatCid(sacnCid_);
}

std::string SacnPanel::storedSacnText(const char* key, const char* fallback) const
{
    // A cleared field stays cleared: connecting then names the empty field.
    return parts_.settings.hasText(key) ? parts_.settings.stringValue(key) : std::string(fallback);
}

bool SacnPanel::storedSacnUnicast() const
{
    return parts_.settings.hasKey(kSacnUnicastKey) && parts_.settings.booleanValue(kSacnUnicastKey);
}

// ---- What the user does in the box

void SacnPanel::SacnUniverseEF_TextChange(std::string_view text)
{
    if (text == sacnUniverseText_) {
        return;
    }
    sacnUniverseText_ = text;
    parts_.settings.setStringValue(kSacnUniverseKey, sacnUniverseText_);
}

void SacnPanel::SacnPriorityEF_TextChange(std::string_view text)
{
    if (text == sacnPriorityText_) {
        return;
    }
    sacnPriorityText_ = text;
    parts_.settings.setStringValue(kSacnPriorityKey, sacnPriorityText_);
}

void SacnPanel::SacnUnicastAddressEF_TextChange(std::string_view text)
{
    if (text == sacnUnicastAddressText_) {
        return;
    }
    sacnUnicastAddressText_ = text;
    parts_.settings.setStringValue(kSacnUnicastAddressKey, sacnUnicastAddressText_);
}

void SacnPanel::PopupMenuSacnMode_Change(std::int64_t row)
{
    if (row != 0 && row != 1) {
        return;
    }
    const bool unicast = row == 1;
    if (unicast == storedSacnUnicast()) {
        return;
    }
    parts_.settings.setIntegerValue(kSacnUnicastKey, unicast ? 1 : 0);
    view_.showSacnUnicast(unicast);
}

void SacnPanel::PopupMenuSacnStartAddress_Change(std::int64_t row)
{
    if (row < 0 || row >= kStartAddressCount || row == levels_.startAddressZeroBased()) {
        return;
    }
    parts_.settings.setIntegerValue(kSacnStartAddressKey, row + 1);
    levels_.setStartAddressZeroBased(row);
    if (parts_.outputs.isLive(*this)) {
        updateSacnDMXvaluesFromBuffer();
    }
}

// ---- Connecting

bool SacnPanel::checkSacnSettings(output::sacn::SacnDestination& destination, std::int64_t& universe,
                                        std::int64_t& priority)
{
    const std::optional<std::int64_t> typedUniverse =
        wholeNumberIn(sacnUniverseText_, output::sacn::kMinimumUniverse, output::sacn::kMaximumUniverse);
    if (!typedUniverse) {
        parts_.outputs.showMessage(text::kSacnUniverseInvalidPrefix + quoted(sacnUniverseText_), text::kSacnUniverseInvalidExplanation);
        return false;
    }
    const std::optional<std::int64_t> typedPriority =
        wholeNumberIn(sacnPriorityText_, 0, output::sacn::kMaximumPriority);
    if (!typedPriority) {
        parts_.outputs.showMessage(text::kSacnPriorityInvalidPrefix + quoted(sacnPriorityText_), text::kSacnPriorityInvalidExplanation);
        return false;
    }
    universe = *typedUniverse;
    priority = *typedPriority;
    // The port stays the sender's own.
    destination = sender_.destination();
    destination.unicastAddress.clear();
    destination.multicastInterfaceAddress.clear();
    if (storedSacnUnicast()) {
        const std::string& address = sacnUnicastAddressText_;
        if (!isPlainIPv4Address(address)) {
            parts_.outputs.showMessage(text::kSacnAddressInvalidPrefix + quoted(address), text::kSacnAddressInvalidExplanation);
            return false;
        }
        const network::DestinationCheck check = network::checkSingleHostDestination(
            network::parseIPv4(address).value_or(0), parts_.networks.interfaces());
        if (check.reach != network::DestinationReach::oneHost) {
            parts_.outputs.showMessage(text::kSacnAddressInvalidPrefix + quoted(address),
                        notOneHostExplanation(address, check) + text::kSacnNotOneHostAdvice);
            return false;
        }
        destination.unicastAddress = address;
        return true;
    }
    // The interface the Network pop-up shows, read afresh: never the default route, which
    // may lead to the venue's office network.
    destination.multicastInterfaceAddress = multicastInterface_();
    if (destination.multicastInterfaceAddress.empty()) {
        parts_.outputs.showMessage(text::kSacnNoInterfaceMessage, text::kSacnNoInterfaceExplanation);
        return false;
    }
    return true;
}

bool SacnPanel::connect()
{
    output::sacn::SacnDestination destination;
    std::int64_t universe = 0;
    std::int64_t priority = 0;
    if (!checkSacnSettings(destination, universe, priority)) {
        return false;
    }
    loadSacnCid();
    output::sacn::SacnSender& sender = sender_;
    sender.setDestination(destination);
    sender.setUniverse(universe);
    sender.setPriority(priority);
    const std::uint64_t errorsBefore = sacnErrorCount_;
    if (!sender.connect()) {
        if (sacnErrorCount_ == errorsBefore) {
            parts_.outputs.showMessage(std::string(text::kSacnMessagePrefix) + text::kSacnNotConnected);
        }
        return false;
    }
    updateSacnDMXvaluesFromBuffer();
    // A send error on the first frame may have been answered with "Disconnect".
    return sender.isConnected();
}

void SacnPanel::updateSacnDMXvaluesFromBuffer()
{
    sender_.setDMXvalues(1, universeOfLevels(parts_.lamps, levels_.startAddressZeroBased()));
    // Unchanged levels (all dark) still go out: receivers learn the source at once.
    sender_.sendWholeUniverse();
}

void SacnPanel::disconnect()
{
    const FlagWhile closing(sacnClosing_);
    sender_.disconnect();
}

// ---- Sender errors

void SacnPanel::SacnSender_Error(const std::string& message, std::int64_t number)
{
    ++sacnErrorCount_;
    if (sacnClosing_) {
        return;
    }
    if (number == 0) {
        parts_.outputs.showMessage(text::kSacnMessagePrefix + message);
        return;
    }
    // The sender passes on the first of a run of failures only; a box is still never
    // stacked on another.
    if (sacnErrorMessageIsOpen_) {
        return;
    }
    DialogAnswer answer = DialogAnswer::cancel;
    {
        const FlagWhile open(sacnErrorMessageIsOpen_);
        answer = parts_.outputs.ask(DialogRequest{DialogIcon::caution, text::kSacnMessagePrefix + message,
                                   text::kArtNetErrorExplanation, text::kDisconnectCaption,
                                   text::kArtNetErrorContinueCaption, {}});
    }
    if (answer != DialogAnswer::action) {
        return;
    }
    if (parts_.outputs.isLive(*this)) {
        parts_.outputs.takeDown(*this);
    } else {
        disconnect();
    }
}

} // namespace quendal::output::panel
