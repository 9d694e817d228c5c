#include "quendal/app/osc/OscAddressSpace.h"

#include "quendal/desk/DeskTypes.h"

#include <lo/lo.h>

#include <array>
#include <cstring>
#include <unordered_map>

namespace quendal::app::osc {
namespace {

constexpr std::array<std::string_view, desk::kWheelCount> kWheelNames = {
    "grandmaster", "red", "green", "blue", "white", "aux1", "aux2"};

std::string makePath(const OscAddress& a)
{
    const std::string n = std::to_string(a.index);
    switch (a.target) {
    case Target::dimmerLevel: return "/quendal/dimmer/" + n + "/level";
    case Target::dimmerContactor: return "/quendal/dimmer/" + n + "/contactor";
    case Target::dimmerLock: return "/quendal/dimmer/" + n + "/lock";
    case Target::wheelTurn: return "/quendal/wheel/" + std::string(kWheelNames.at(a.index)) + "/turn";
    case Target::bankClutch: return "/quendal/bank/" + n + "/clutch";
    case Target::bankContactor: return "/quendal/bank/" + n + "/contactor";
    case Target::blackout: return "/quendal/blackout";
    case Target::state: return "/quendal/state";
    case Target::subscribe: return "/quendal/subscribe";
    }
    return {};
}

struct Space {
    std::vector<OscAddress> addresses;
    std::vector<std::string> paths; // parallel to addresses
    std::unordered_map<std::string, std::size_t> byPath;

    Space()
    {
        for (int d = 1; d <= desk::kDimmerCount; ++d) {
            addresses.push_back({Target::dimmerLevel, d});
            addresses.push_back({Target::dimmerContactor, d});
            addresses.push_back({Target::dimmerLock, d});
        }
        for (int w = 0; w < desk::kWheelCount; ++w) {
            addresses.push_back({Target::wheelTurn, w});
        }
        for (int b = 1; b <= desk::kBankCount; ++b) {
            addresses.push_back({Target::bankClutch, b});
            addresses.push_back({Target::bankContactor, b});
        }
        addresses.push_back({Target::blackout, 0});
        addresses.push_back({Target::state, 0});
        addresses.push_back({Target::subscribe, 0});
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            paths.push_back(makePath(addresses[i]));
            byPath.emplace(paths.back(), i);
        }
    }

};

const Space& space()
{
    static const Space instance;
    return instance;
}

} // namespace

std::string_view wheelName(int wheel)
{
    return kWheelNames.at(static_cast<std::size_t>(wheel));
}

std::size_t slotOf(const OscAddress& a)
{
    constexpr std::size_t wheels = 3 * desk::kDimmerCount;
    constexpr std::size_t banks = wheels + desk::kWheelCount;
    constexpr std::size_t master = banks + 2 * desk::kBankCount;
    const auto i = static_cast<std::size_t>(a.index);
    switch (a.target) {
    case Target::dimmerLevel: return 3 * (i - 1);
    case Target::dimmerContactor: return 3 * (i - 1) + 1;
    case Target::dimmerLock: return 3 * (i - 1) + 2;
    case Target::wheelTurn: return wheels + i;
    case Target::bankClutch: return banks + 2 * (i - 1);
    case Target::bankContactor: return banks + 2 * (i - 1) + 1;
    case Target::blackout: return master;
    case Target::state: return master + 1;
    case Target::subscribe: return master + 2;
    }
    return 0;
}

const std::string& pathOf(const OscAddress& address)
{
    return space().paths.at(slotOf(address));
}

const std::vector<OscAddress>& allAddresses()
{
    return space().addresses;
}

std::vector<OscAddress> addressesMatching(const char* pathOrPattern)
{
    const Space& s = space();
    // The characters liblo itself takes as the sign of a pattern.
    if (std::strpbrk(pathOrPattern, " #*,?[]{}") == nullptr) {
        const auto found = s.byPath.find(pathOrPattern);
        if (found == s.byPath.end()) {
            return {};
        }
        return {s.addresses[found->second]};
    }
    std::vector<OscAddress> matched;
    for (std::size_t i = 0; i < s.addresses.size(); ++i) {
        if (lo_pattern_match(s.paths[i].c_str(), pathOrPattern)) {
            matched.push_back(s.addresses[i]);
        }
    }
    return matched;
}

} // namespace quendal::app::osc
