#include "quendal/output/panel/ConnectionPanel.h"

#include "quendal/output/panel/LanBoxSettingValues.h"
#include "quendal/output/panel/PanelTexts.h"
#include "quendal/output/network/IPv4Network.h"

#include "FlagWhile.h"
#include "PanelInternals.h"

#include <array>
#include <optional>
#include <random>

// The sACN box: its fields and stored choices, the source's CID, connecting and the
// sender's errors.

namespace quendal::output::panel {

using desk::OutputStatusType;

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

// ---- Opening

void ConnectionPanel::openSacnBox()
{

    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(kStartAddressCount));
    for (std::int64_t shown = 1; shown <= kStartAddressCount; ++shown) {
        rows.push_back(std::to_string(shown));
    }
    // Stored as shown; a hand-edited value without a row counts as absent, as for Art-Net.
    const std::optional<std::int64_t> stored =
        parts_.settings.hasKey(kSacnStartAddressKey)
            ? wholeNumberIn(parts_.settings.stringValue(kSacnStartAddressKey), 1, kStartAddressCount)
            : std::nullopt;
    const std::int64_t row = stored.value_or(1) - 1;
    parts_.desk.setSacnStartAddressZeroBased(row);
    parts_.view.showSacnStartAddressRows(rows);
    parts_.view.selectSacnStartAddressRow(row);

    sacnUniverseText_ = storedSacnText(kSacnUniverseKey, kDefaultUniverseText);
    sacnPriorityText_ = storedSacnText(kSacnPriorityKey, kDefaultPriorityText);
    sacnUnicastAddressText_ = storedSacnText(kSacnUnicastAddressKey, "");
    parts_.view.showSacnUniverseText(sacnUniverseText_);
    parts_.view.showSacnPriorityText(sacnPriorityText_);
    parts_.view.showSacnUnicast(storedSacnUnicast());
    parts_.view.showSacnUnicastAddressText(sacnUnicastAddressText_);
}

void ConnectionPanel::loadSacnCid()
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
    parts_.sacn.setCid(sacnCid_);
}

std::string ConnectionPanel::sacnCid() const
{
    return output::sacn::formatCid(sacnCid_);
}

std::string ConnectionPanel::storedSacnText(const char* key, const char* fallback) const
{
    // A cleared field stays cleared: connecting then names the empty field.
    return parts_.settings.hasText(key) ? parts_.settings.stringValue(key) : std::string(fallback);
}

bool ConnectionPanel::storedSacnUnicast() const
{
    return parts_.settings.hasKey(kSacnUnicastKey) && parts_.settings.booleanValue(kSacnUnicastKey);
}

// ---- What the user does in the box

void ConnectionPanel::SacnUniverseEF_TextChange(std::string_view text)
{
    if (text == sacnUniverseText_) {
        return;
    }
    sacnUniverseText_ = text;
    parts_.settings.setStringValue(kSacnUniverseKey, sacnUniverseText_);
}

void ConnectionPanel::SacnPriorityEF_TextChange(std::string_view text)
{
    if (text == sacnPriorityText_) {
        return;
    }
    sacnPriorityText_ = text;
    parts_.settings.setStringValue(kSacnPriorityKey, sacnPriorityText_);
}

void ConnectionPanel::SacnUnicastAddressEF_TextChange(std::string_view text)
{
    if (text == sacnUnicastAddressText_) {
        return;
    }
    sacnUnicastAddressText_ = text;
    parts_.settings.setStringValue(kSacnUnicastAddressKey, sacnUnicastAddressText_);
}

void ConnectionPanel::PopupMenuSacnMode_Change(std::int64_t row)
{
    if (row != 0 && row != 1) {
        return;
    }
    const bool unicast = row == 1;
    if (unicast == storedSacnUnicast()) {
        return;
    }
    parts_.settings.setIntegerValue(kSacnUnicastKey, unicast ? 1 : 0);
    parts_.view.showSacnUnicast(unicast);
}

void ConnectionPanel::PopupMenuSacnStartAddress_Change(std::int64_t row)
{
    if (row < 0 || row >= kStartAddressCount || row == parts_.desk.sacnStartAddressZeroBased()) {
        return;
    }
    parts_.settings.setIntegerValue(kSacnStartAddressKey, row + 1);
    parts_.desk.setSacnStartAddressZeroBased(row);
    if (outputStatus() == OutputStatusType::sacn) {
        updateSacnDMXvaluesFromBuffer();
    }
}

void ConnectionPanel::BevelButtonConnectSacn_Action()
{
    if (pOpenDialogCount > 0) {
        setButtonLook(OutputButton::sacn, sacnButtonLook_);
        return;
    }
    if (outputStatus() == OutputStatusType::sacn) {
        takeDownSacn();
        return;
    }
    takeDownOthers(OutputStatusType::sacn);
    if (!connectSacn()) {
        showReleased(OutputButton::sacn);
        return;
    }
    showLive(OutputButton::sacn);
    parts_.desk.setOutputStatus(OutputStatusType::sacn);
}

// ---- Connecting

bool ConnectionPanel::checkSacnSettings(output::sacn::SacnDestination& destination, std::int64_t& universe,
                                        std::int64_t& priority)
{
    const std::optional<std::int64_t> typedUniverse =
        wholeNumberIn(sacnUniverseText_, output::sacn::kMinimumUniverse, output::sacn::kMaximumUniverse);
    if (!typedUniverse) {
        showMessage(text::kSacnUniverseInvalidPrefix + quoted(sacnUniverseText_), text::kSacnUniverseInvalidExplanation);
        return false;
    }
    const std::optional<std::int64_t> typedPriority =
        wholeNumberIn(sacnPriorityText_, 0, output::sacn::kMaximumPriority);
    if (!typedPriority) {
        showMessage(text::kSacnPriorityInvalidPrefix + quoted(sacnPriorityText_), text::kSacnPriorityInvalidExplanation);
        return false;
    }
    universe = *typedUniverse;
    priority = *typedPriority;
    // The port stays the sender's own.
    destination = parts_.sacn.destination();
    destination.unicastAddress.clear();
    destination.multicastInterfaceAddress.clear();
    if (storedSacnUnicast()) {
        const std::string& address = sacnUnicastAddressText_;
        if (!isPlainIPv4Address(address)) {
            showMessage(text::kSacnAddressInvalidPrefix + quoted(address), text::kSacnAddressInvalidExplanation);
            return false;
        }
        const network::DestinationCheck check = network::checkSingleHostDestination(
            network::parseIPv4(address).value_or(0), parts_.networks.interfaces());
        if (check.reach != network::DestinationReach::oneHost) {
            showMessage(text::kSacnAddressInvalidPrefix + quoted(address),
                        notOneHostExplanation(address, check) + text::kSacnNotOneHostAdvice);
            return false;
        }
        destination.unicastAddress = address;
        return true;
    }
    // The interface the Network pop-up shows, read afresh: never the default route, which
    // may lead to the venue's office network.
    refreshArtNetNetworks();
    destination.multicastInterfaceAddress = artNetNetwork().localAddress;
    if (destination.multicastInterfaceAddress.empty()) {
        showMessage(text::kSacnNoInterfaceMessage, text::kSacnNoInterfaceExplanation);
        return false;
    }
    return true;
}

bool ConnectionPanel::connectSacn()
{
    if (ask(warning(text::kSacnWarningExplanation)) != DialogAnswer::action) {
        return false;
    }
    output::sacn::SacnDestination destination;
    std::int64_t universe = 0;
    std::int64_t priority = 0;
    if (!checkSacnSettings(destination, universe, priority)) {
        return false;
    }
    loadSacnCid();
    output::sacn::SacnSender& sender = parts_.sacn;
    sender.setDestination(destination);
    sender.setUniverse(universe);
    sender.setPriority(priority);
    const std::uint64_t errorsBefore = sacnErrorCount_;
    if (!sender.connect()) {
        if (sacnErrorCount_ == errorsBefore) {
            showMessage(std::string(text::kSacnMessagePrefix) + text::kSacnNotConnected);
        }
        return false;
    }
    updateSacnDMXvaluesFromBuffer();
    // A send error on the first frame may have been answered with "Disconnect".
    return sender.isConnected();
}

void ConnectionPanel::updateSacnDMXvaluesFromBuffer()
{
    std::array<std::uint8_t, output::sacn::kSlotCount> universe{};
    const std::int64_t start = parts_.desk.sacnStartAddressZeroBased();
    for (int dimmer = 1; dimmer <= desk::kDimmerCount; ++dimmer) {
        const std::int64_t slot = start + dimmer - 1;
        if (slot >= 0 && slot < static_cast<std::int64_t>(universe.size())) {
            universe[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(parts_.lamps.level(dimmer) & 0xFF);
        }
    }
    parts_.sacn.setDMXvalues(1, universe);
    // Unchanged levels (all dark) still go out: receivers learn the source at once.
    parts_.sacn.sendWholeUniverse();
}

void ConnectionPanel::takeDownSacn()
{
    showReleased(OutputButton::sacn);
    parts_.desk.setOutputStatus(OutputStatusType::notConnected);
    disconnectSacn();
}

void ConnectionPanel::disconnectSacn()
{
    // The closing packets may fail as the frames before them did; the user already chose
    // to stop, so that is no new question.
    const FlagWhile closing(sacnClosing_);
    parts_.sacn.disconnect();
}

// ---- Sender errors

void ConnectionPanel::SacnSender_Error(const std::string& message, std::int64_t number)
{
    ++sacnErrorCount_;
    if (sacnClosing_) {
        return;
    }
    if (number == 0) {
        showMessage(text::kSacnMessagePrefix + message);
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
        answer = ask(DialogRequest{DialogIcon::caution, text::kSacnMessagePrefix + message,
                                   text::kArtNetErrorExplanation, text::kDisconnectCaption,
                                   text::kArtNetErrorContinueCaption, {}});
    }
    if (answer != DialogAnswer::action) {
        return;
    }
    if (outputStatus() == OutputStatusType::sacn) {
        takeDownSacn();
    } else {
        disconnectSacn();
    }
}

} // namespace quendal::output::panel
