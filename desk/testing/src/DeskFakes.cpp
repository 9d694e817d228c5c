#include "quendal/desk/testing/DeskFakes.h"

namespace quendal::desk::testing {

OutputCall lanBoxWrite(std::int64_t channel, std::uint8_t value)
{
    return {OutputCall::Route::lanBox, channel, {value}};
}

OutputCall artNetWrite(std::int64_t startChannel, std::vector<std::uint8_t> values)
{
    return {OutputCall::Route::artNet, startChannel, std::move(values)};
}

OutputCall sacnWrite(std::int64_t startChannel, std::vector<std::uint8_t> values)
{
    return {OutputCall::Route::sacn, startChannel, std::move(values)};
}

void RecordingDeskOutput::sendLevel(int dimmer, std::int64_t level)
{
    const auto byte = static_cast<std::uint8_t>(level);
    switch (live_) {
    case OutputStatusType::lanBox:
        if (lanBoxConnected) {
            calls.push_back(lanBoxWrite(dimmer, byte));
        }
        break;
    case OutputStatusType::artNet:
        calls.push_back(artNetWrite(dimmer + artNetStartAddressZeroBased, {byte}));
        break;
    case OutputStatusType::sacn:
        calls.push_back(sacnWrite(dimmer + sacnStartAddressZeroBased, {byte}));
        break;
    case OutputStatusType::notConnected:
        break;
    }
}

std::int64_t MapPreferences::integerValue(const std::string& key) const
{
    const auto it = values.find(key);
    return it == values.end() ? 0 : it->second;
}

} // namespace quendal::desk::testing
