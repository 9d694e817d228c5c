#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// IPv4 arithmetic on the dotted texts that the system reports for its interfaces. A value
// here holds the first octet in its most significant byte.
namespace quendal::output::network {

// Four decimal octets 0-255 joined by points: no signs, spaces or leading zeros.
std::optional<std::uint32_t> parseIPv4(std::string_view dotted);
std::string dottedIPv4(std::uint32_t address);

// The number of leading one bits of a netmask, when its ones are contiguous.
std::optional<int> netmaskPrefixLength(std::uint32_t netmask);

// address | ~netmask, dotted. Only networks /1 to /30 have one: a /31 link and a /32 host
// have no broadcast address, and /0 would be the limited broadcast, reaching every
// network the machine is on. Nothing for a text that is not an address or a contiguous
// netmask.
std::optional<std::string> directedBroadcastAddress(std::string_view address, std::string_view netmask);

} // namespace quendal::output::network
