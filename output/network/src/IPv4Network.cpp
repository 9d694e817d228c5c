/*
 * Parses, prints and masks IPv4 values; directedBroadcastAddress chains the others, parsing both
 * texts, checking the netmask's prefix length and joining host and mask.
 */
#include "quendal/output/network/IPv4Network.h"

namespace quendal::output::network {

std::optional<std::uint32_t> parseIPv4(std::string_view dotted)
{
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (dotted.empty() || dotted.front() != '.') {
                return std::nullopt;
            }
            dotted.remove_prefix(1);
        }
        std::size_t digits = 0;
        std::uint32_t octet = 0;
        // The cap of four digits keeps octet small on long runs; a fourth digit is read only so
        // that the length check below rejects it, as in "1000".
        while (digits < dotted.size() && digits < 4 && dotted[digits] >= '0' && dotted[digits] <= '9') {
            octet = octet * 10 + static_cast<std::uint32_t>(dotted[digits] - '0');
            ++digits;
        }
        // "010" is 8 to some readers and 10 to others.
        if (digits == 0 || digits > 3 || octet > 255 || (digits > 1 && dotted.front() == '0')) {
            return std::nullopt;
        }
        address = (address << 8) | octet;
        dotted.remove_prefix(digits);
    }
    if (!dotted.empty()) {
        return std::nullopt;
    }
    return address;
}

std::string dottedIPv4(std::uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "."
           + std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<int> netmaskPrefixLength(std::uint32_t netmask)
{
    int ones = 0;
    while (ones < 32 && (netmask & (0x8000'0000u >> ones)) != 0) {
        ++ones;
    }
    // A shift by 32 is undefined on a 32-bit value, so zero ones takes its own branch. Example:
    // 0xFF00FF00 counts 8 ones, builds 0xFF000000 and fails the comparison.
    const std::uint32_t contiguous = ones == 0 ? 0 : ~std::uint32_t{0} << (32 - ones);
    if (netmask != contiguous) {
        return std::nullopt;
    }
    return ones;
}

std::optional<std::string> directedBroadcastAddress(std::string_view address, std::string_view netmask)
{
    const std::optional<std::uint32_t> host = parseIPv4(address);
    const std::optional<std::uint32_t> mask = parseIPv4(netmask);
    if (!host || !mask) {
        return std::nullopt;
    }
    const std::optional<int> prefix = netmaskPrefixLength(*mask);
    if (!prefix || *prefix < 1 || *prefix > 30) {
        return std::nullopt;
    }
    return dottedIPv4(*host | ~*mask);
}

} // namespace quendal::output::network
