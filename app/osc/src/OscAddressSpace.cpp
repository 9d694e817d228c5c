#include "quendal/app/osc/OscAddressSpace.h"

#include "quendal/app/osc/OscPattern.h"
#include "quendal/desk/DeskTypes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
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

// The parts of a path between its '/'s, the leading '/' left out: "/a/b" is {"a", "b"}.
std::vector<std::string_view> partsOf(std::string_view path)
{
    std::vector<std::string_view> parts;
    path.remove_prefix(1);
    for (;;) {
        const std::size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) {
            return parts;
        }
        path.remove_prefix(slash + 1);
    }
}

struct Space {
    std::vector<OscAddress> addresses;
    std::vector<std::string> paths; // parallel to addresses
    std::unordered_map<std::string, std::size_t> byPath;
    // Each depth's distinct parts ("dimmer", "bank", ... at depth 1), and for each address
    // its parts as indexes into them: a pattern part is matched once per distinct part.
    std::vector<std::vector<std::string>> distinctParts;
    std::vector<std::vector<std::size_t>> partIds;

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
        for (const std::string& path : paths) {
            const std::vector<std::string_view> parts = partsOf(path);
            distinctParts.resize(std::max(distinctParts.size(), parts.size()));
            std::vector<std::size_t>& ids = partIds.emplace_back();
            for (std::size_t d = 0; d < parts.size(); ++d) {
                std::vector<std::string>& known = distinctParts[d];
                const auto found = std::find(known.begin(), known.end(), parts[d]);
                ids.push_back(static_cast<std::size_t>(found - known.begin()));
                if (found == known.end()) {
                    known.emplace_back(parts[d]);
                }
            }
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

bool isPattern(std::string_view path)
{
    return path.find_first_of(" #*,?[]{}") != std::string_view::npos;
}

AddressMatch matchAddresses(std::string_view path)
{
    const Space& s = space();
    AddressMatch match;
    match.pattern = isPattern(path);
    if (!match.pattern) {
        const auto found = s.byPath.find(std::string(path));
        if (found != s.byPath.end()) {
            match.addresses.push_back(s.addresses[found->second]);
        }
        return match;
    }
    if (path.size() > kMaxPatternBytes) {
        match.refused = true;
        return match;
    }
    if (!path.starts_with('/')) {
        return match;
    }
    const std::vector<std::string_view> texts = partsOf(path);
    if (texts.size() > s.distinctParts.size()) {
        return match;
    }
    std::vector<OscPatternPart> parts;
    for (std::string_view text : texts) {
        std::optional<OscPatternPart> part = OscPatternPart::read(text);
        if (!part) {
            return match;
        }
        parts.push_back(std::move(*part));
    }
    // Whether each depth's pattern part matches each distinct part there: -1 not yet known.
    std::vector<std::vector<std::int8_t>> known;
    for (std::size_t d = 0; d < parts.size(); ++d) {
        known.emplace_back(s.distinctParts[d].size(), std::int8_t{-1});
    }
    for (std::size_t a = 0; a < s.addresses.size(); ++a) {
        const std::vector<std::size_t>& ids = s.partIds[a];
        if (ids.size() != parts.size()) {
            continue;
        }
        bool all = true;
        for (std::size_t d = 0; d < parts.size() && all; ++d) {
            std::int8_t& k = known[d][ids[d]];
            if (k < 0) {
                k = parts[d].matches(s.distinctParts[d][ids[d]], match.steps) ? 1 : 0;
            }
            all = k == 1;
        }
        if (all) {
            match.addresses.push_back(s.addresses[a]);
        }
    }
    return match;
}

std::vector<OscAddress> addressesMatching(const char* pathOrPattern)
{
    return matchAddresses(pathOrPattern).addresses;
}

std::size_t maxPatternSteps()
{
    // A pattern part of b bytes costs at most (1 + 2b) steps per character (and end) of each
    // distinct part at its depth; the widest depth bounds them all.
    const Space& s = space();
    std::size_t widest = 0;
    for (const std::vector<std::string>& parts : s.distinctParts) {
        std::size_t width = 0;
        for (const std::string& part : parts) {
            width += part.size() + 1;
        }
        widest = std::max(widest, width);
    }
    return widest * (s.distinctParts.size() + 2 * kMaxPatternBytes);
}

} // namespace quendal::app::osc
