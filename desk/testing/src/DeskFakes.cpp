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

void RecordingDeskOutput::setDMXvalue(std::int64_t channel, std::int64_t value)
{
    calls.push_back(lanBoxWrite(channel, static_cast<std::uint8_t>(value)));
}

void RecordingDeskOutput::setDMXvalues(std::int64_t startChannel, std::span<const std::uint8_t> values)
{
    calls.push_back(artNetWrite(startChannel, {values.begin(), values.end()}));
}

void RecordingDeskOutput::setSacnDMXvalues(std::int64_t startChannel, std::span<const std::uint8_t> values)
{
    calls.push_back(sacnWrite(startChannel, {values.begin(), values.end()}));
}

std::int64_t MapPreferences::integerValue(const std::string& key) const
{
    const auto it = values.find(key);
    return it == values.end() ? 0 : it->second;
}

} // namespace quendal::desk::testing
