#include "quendal/app/osc/OscFeedback.h"

#include <lo/lo.h>

#include <algorithm>
#include <cstdlib>

namespace quendal::app::osc {
namespace {

float leverFraction(std::int64_t level)
{
    return static_cast<float>(level) / static_cast<float>(desk::kFullLevel);
}

} // namespace

OscFeedback::OscFeedback(remote::RemoteDesk& desk, const MonotonicClock& clock, TimerFactory& timers, Send send)
    : desk_(desk), clock_(clock), timer_(timers.createTimer()), send_(std::move(send)),
      slots_(allAddresses().size()), lastValues_(allAddresses().size())
{
    timer_->setCallback([this] { sendDue(); });
    listenerId_ = desk_.addListener([this] { deskChanged(); });
}

OscFeedback::~OscFeedback()
{
    desk_.removeListener(listenerId_);
}

void OscFeedback::heardFrom(const OscPeer& peer)
{
    if (subscribers_.empty()) {
        // Changes are measured from here; nobody listened before.
        for (auto& [address, value] : valuesOf(desk_.snapshot())) {
            lastValues_[slotOf(address)] = std::move(value);
        }
    }
    if (subscribers_.size() >= kMaxSubscribers && subscribers_.find(peer) == subscribers_.end()) {
        subscribers_.erase(std::min_element(subscribers_.begin(), subscribers_.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        }));
    }
    subscribers_[peer] = clock_.nowMicroseconds();
}

std::size_t OscFeedback::subscriberCount() const
{
    const std::int64_t now = clock_.nowMicroseconds();
    return static_cast<std::size_t>(std::count_if(subscribers_.begin(), subscribers_.end(), [now](const auto& s) {
        return now - s.second < kSubscriptionMicroseconds;
    }));
}

void OscFeedback::sendStateTo(const OscPeer& peer)
{
    for (const auto& [address, value] : valuesOf(desk_.snapshot())) {
        const std::vector<std::uint8_t> bytes = datagram(address, value);
        send_(peer, bytes);
    }
}

void OscFeedback::dropExpired(std::int64_t nowUs)
{
    std::erase_if(subscribers_, [nowUs](const auto& s) { return nowUs - s.second >= kSubscriptionMicroseconds; });
    if (subscribers_.empty()) {
        timer_->stop();
        for (Slot& slot : slots_) {
            slot.waiting.reset();
        }
    }
}

void OscFeedback::deskChanged()
{
    if (subscribers_.empty()) {
        return;
    }
    const std::int64_t now = clock_.nowMicroseconds();
    dropExpired(now);
    if (subscribers_.empty()) {
        return;
    }
    for (auto& [address, value] : valuesOf(desk_.snapshot())) {
        std::optional<Value>& last = lastValues_[slotOf(address)];
        if (last != value) {
            last = value;
            offer(address, std::move(value), now);
        }
    }
}

void OscFeedback::offer(const OscAddress& address, Value value, std::int64_t nowUs)
{
    Slot& slot = slots_[slotOf(address)];
    if (!slot.waiting && (!slot.sentOnce || nowUs - slot.lastSentUs >= kFeedbackSpacingMicroseconds)) {
        slot.lastSentUs = nowUs;
        slot.sentOnce = true;
        sendToSubscribers(address, value);
        return;
    }
    const bool timerNeeded = !slot.waiting;
    slot.waiting = std::move(value);
    if (timerNeeded && !timer_->isActive()) {
        const std::int64_t dueUs = slot.lastSentUs + kFeedbackSpacingMicroseconds;
        timer_->startSingleShot(std::max<std::int64_t>(0, (dueUs - nowUs + 999) / 1000));
    }
}

void OscFeedback::sendDue()
{
    const std::int64_t now = clock_.nowMicroseconds();
    dropExpired(now);
    std::optional<std::int64_t> nextDueUs;
    const std::vector<OscAddress>& addresses = allAddresses();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (!slot.waiting) {
            continue;
        }
        const std::int64_t dueUs = slot.lastSentUs + kFeedbackSpacingMicroseconds;
        if (dueUs <= now) {
            slot.lastSentUs = now;
            Value value = std::move(*slot.waiting);
            slot.waiting.reset();
            sendToSubscribers(addresses[i], value);
        } else {
            nextDueUs = std::min(nextDueUs.value_or(dueUs), dueUs);
        }
    }
    if (nextDueUs) {
        timer_->startSingleShot((*nextDueUs - now + 999) / 1000);
    }
}

void OscFeedback::sendToSubscribers(const OscAddress& address, const Value& value)
{
    const std::vector<std::uint8_t> bytes = datagram(address, value);
    for (const auto& [peer, heard] : subscribers_) {
        send_(peer, bytes);
    }
}

std::vector<std::uint8_t> OscFeedback::datagram(const OscAddress& address, const Value& value)
{
    lo_message message = lo_message_new();
    switch (value.type) {
    case 'f': lo_message_add_float(message, value.number); break;
    case 'i': lo_message_add_int32(message, value.integer); break;
    default: lo_message_add_string(message, std::string(value.text).c_str()); break;
    }
    std::size_t size = 0;
    void* serialised = lo_message_serialise(message, pathOf(address).c_str(), nullptr, &size);
    lo_message_free(message);
    std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(serialised), static_cast<std::uint8_t*>(serialised) + size);
    std::free(serialised);
    return bytes;
}

std::vector<std::pair<OscAddress, OscFeedback::Value>> OscFeedback::valuesOf(const remote::RemoteSnapshot& snapshot)
{
    const desk::DeskState& state = snapshot.desk;
    std::vector<std::pair<OscAddress, Value>> values;
    values.reserve(allAddresses().size());
    for (int d = 1; d <= desk::kDimmerCount; ++d) {
        values.push_back({{Target::dimmerLevel, d}, Value{'f', leverFraction(state.dimmer(d).level), 0, {}}});
        values.push_back({{Target::dimmerContactor, d}, Value{'s', 0, 0, remote::word(state.dimmer(d).contactor)}});
        values.push_back({{Target::dimmerLock, d}, Value{'i', 0, state.dimmer(d).locked ? 1 : 0, {}}});
    }
    for (int b = 1; b <= desk::kBankCount; ++b) {
        values.push_back({{Target::bankClutch, b}, Value{'s', 0, 0, remote::word(state.bank(b).clutch)}});
        values.push_back({{Target::bankContactor, b}, Value{'s', 0, 0, remote::word(state.bank(b).contactor)}});
    }
    const bool blackout = state.master == desk::ContactorPosition::off;
    values.push_back({{Target::blackout, 0}, Value{'i', 0, blackout ? 1 : 0, {}}});
    return values;
}

} // namespace quendal::app::osc
