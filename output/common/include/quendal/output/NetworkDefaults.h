#pragma once

#include <cstdint>

// The production network addresses, in one place. Every class that sends takes its
// address as a parameter defaulting to these, so tests can point it at loopback or at a
// network namespace of their own.
namespace quendal::output {

inline constexpr const char* kArtNetBroadcastAddress = "2.255.255.255";
inline constexpr const char* kArtNetBindAddress = "0.0.0.0";
inline constexpr std::uint16_t kArtNetPort = 6454;

inline constexpr const char* kLanBoxDefaultAddress = "192.168.1.77";
inline constexpr std::uint16_t kLanBoxDefaultPort = 4777;

// sACN goes to each universe's multicast group (239.255.hi.lo) on this port, out of the
// interface the user chose; there is no address to default.
inline constexpr std::uint16_t kSacnPort = 5568;

// The remote page's web server, while remote play is allowed. Clear of the web servers of
// the lighting programs that often run beside the desk (OLA 9090, QLC+ 9999).
inline constexpr std::uint16_t kRemotePlayDefaultPort = 9380;
// Where it listens when "all" networks are chosen.
inline constexpr const char* kRemotePlayAllNetworksAddress = "0.0.0.0";
// OSC control listens here unless the user picks another port; the port OSC surfaces and
// show-control software most often send to.
inline constexpr std::uint16_t kOscPort = 8000;
inline constexpr const char* kOscBindAllAddress = "0.0.0.0";

} // namespace quendal::output
