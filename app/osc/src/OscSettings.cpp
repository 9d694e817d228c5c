#include "quendal/app/osc/OscSettings.h"

#include "quendal/app/cQZpreferencesManager.h"
#include "quendal/platform/NetworkInterfaceSource.h"

#include <charconv>

namespace quendal::app::osc {

OscSettings OscSettings::readFrom(const cQZpreferencesManager& preferences)
{
    OscSettings settings;
    if (preferences.hasKey(kOscEnabledKey)) {
        settings.enabled = preferences.integerValue(kOscEnabledKey) == 1;
    }
    if (preferences.hasKey(kOscPortKey)) {
        const std::int64_t port = preferences.integerValue(kOscPortKey);
        if (port >= 1 && port <= 65535) {
            settings.port = static_cast<std::uint16_t>(port);
        }
    }
    if (preferences.hasText(kOscNetworkKey) && !preferences.stringValue(kOscNetworkKey).empty()) {
        settings.network = preferences.stringValue(kOscNetworkKey);
    }
    return settings;
}

void OscSettings::writeTo(cQZpreferencesManager& preferences) const
{
    preferences.integerValue(kOscEnabledKey, enabled ? 1 : 0);
    preferences.integerValue(kOscPortKey, port);
    preferences.stringValue(kOscNetworkKey, network);
}

std::optional<std::uint16_t> portFromText(const std::string& text)
{
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < 1 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

BindChoice bindAddressFor(const std::string& network, const NetworkInterfaceSource& interfaces)
{
    if (network == kAllNetworks) {
        return {output::kOscBindAllAddress, {}};
    }
    for (const NetworkInterfaceInfo& info : interfaces.interfaces()) {
        if (info.name != network) {
            continue;
        }
        if (!info.isUp || info.ipv4Addresses.empty()) {
            return {{}, "The network " + network + " is not connected"};
        }
        return {info.ipv4Addresses.front().address, {}};
    }
    return {{}, "This computer has no network " + network};
}

std::string droppedMessagesText(const OscDrops& drops)
{
    if (drops.total() == 0) {
        return "No OSC messages dropped";
    }
    static constexpr const char* kWhy[kDropReasonCount] = {
        "malformed",          "unknown address", "wrong type",     "out of range",         "over 1,000 a second",
        "refused by the desk", "too costly", "not subscribed", "over the reply limit"};
    std::string text = "OSC messages dropped: " + std::to_string(drops.total()) + " (";
    bool first = true;
    for (int r = 0; r < kDropReasonCount; ++r) {
        const std::uint64_t count = drops.byReason[static_cast<std::size_t>(r)];
        if (count == 0) {
            continue;
        }
        text += (first ? "" : ", ") + std::to_string(count) + " " + kWhy[r];
        first = false;
    }
    return text + ")";
}

} // namespace quendal::app::osc
