#pragma once

#include "quendal/app/osc/OscAddressSpace.h"
#include "quendal/app/remote/RemoteDesk.h"
#include "quendal/platform/Clock.h"
#include "quendal/platform/Timer.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::app::osc {

// Where an OSC sender sent from, and where its feedback goes.
struct OscPeer {
    std::string address;
    std::uint16_t port = 0;

    auto operator<=>(const OscPeer&) const = default;
};

// A sender hears the desk for this long after its last message (or /quendal/subscribe).
inline constexpr std::int64_t kSubscriptionMicroseconds = 60'000'000;
// Senders heard at once; a new one beyond these takes the place of the longest silent, so a
// flood of forged senders cannot multiply what each change sends.
inline constexpr std::size_t kMaxSubscribers = 32;
// At most one message per address in this time; the newest value goes out at its end.
inline constexpr std::int64_t kFeedbackSpacingMicroseconds = 25'000;

// Keeps the senders that asked to hear the desk and tells them what changed on it, by any
// hand: each changed address as the message a sender would send to set it, so a surface's
// faders and buttons follow the desk. Levers that a shaft moves are reported as levers.
// Nothing runs while nothing changes: a timer is started only to send a coalesced value.
class OscFeedback {
public:
    using Send = std::function<void(const OscPeer& to, std::span<const std::uint8_t> datagram)>;

    OscFeedback(remote::RemoteDesk& desk, const MonotonicClock& clock, TimerFactory& timers, Send send);
    ~OscFeedback();
    OscFeedback(const OscFeedback&) = delete;
    OscFeedback& operator=(const OscFeedback&) = delete;

    // The peer sent something: it hears the desk for the next 60 s.
    void heardFrom(const OscPeer& peer);
    // Every address's present value, to this peer alone, now.
    void sendStateTo(const OscPeer& peer);
    std::size_t subscriberCount() const;

private:
    struct Value {
        char type = 'f'; // OSC type: 'f', 'i' or 's'
        float number = 0;
        std::int32_t integer = 0;
        // One of the model's words ("on", "up", ...), which live as long as the program.
        std::string_view text;
        bool operator==(const Value&) const = default;
    };
    struct Slot {
        std::int64_t lastSentUs = 0;
        bool sentOnce = false;
        std::optional<Value> waiting;
    };

    void deskChanged();
    void offer(const OscAddress& address, Value value, std::int64_t nowUs);
    void sendDue();
    void sendToSubscribers(const OscAddress& address, const Value& value);
    void dropExpired(std::int64_t nowUs);
    static std::vector<std::uint8_t> datagram(const OscAddress& address, const Value& value);
    static std::vector<std::pair<OscAddress, Value>> valuesOf(const remote::RemoteSnapshot& snapshot);

    remote::RemoteDesk& desk_;
    const MonotonicClock& clock_;
    std::unique_ptr<Timer> timer_;
    Send send_;
    int listenerId_ = 0;
    std::map<OscPeer, std::int64_t> subscribers_; // peer -> when last heard
    std::vector<Slot> slots_;
    // What subscribers were last told, or would have been, per address slot.
    std::vector<std::optional<Value>> lastValues_;
};

} // namespace quendal::app::osc
