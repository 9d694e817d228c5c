#include "quendal/artnet/cQZArtNetSocket_monoport.h"

#include <algorithm>
#include <cmath>

namespace quendal::output::artnet {

void cQZArtNetSocket_monoport::setDMXvalues(std::int64_t startChannel, std::span<const std::uint8_t> values)
{
    double elapsedMs = kMinimumFrameSpacingMs;
    if (pTimeOfLastDMXsend != 0) {
        elapsedMs = std::max(0.0, (static_cast<double>(pMonotonicClock.nowMicroseconds()) - pTimeOfLastDMXsend)
                                      / 1000.0);
    }

    // Values before channel 1 or after channel 512 are dropped; the arithmetic is done so
    // that no start channel, however far out, can overflow or reach the header bytes.
    if (startChannel < 1) {
        const std::uint64_t skipped = std::uint64_t{1} - static_cast<std::uint64_t>(startChannel);
        values = skipped >= values.size() ? std::span<const std::uint8_t>() : values.subspan(skipped);
        startChannel = 1;
    }
    if (startChannel <= static_cast<std::int64_t>(kDMXchannelCount)) {
        const auto room = static_cast<std::size_t>(static_cast<std::int64_t>(kDMXchannelCount) + 1 - startChannel);
        const std::size_t count = std::min(values.size(), room);
        std::copy_n(values.begin(), count,
                    pDMXdataBuffer.begin()
                        + static_cast<std::ptrdiff_t>(codec::artDmxChannelByte(static_cast<std::size_t>(startChannel))));
    }

    if (pSendDMXdataIsWaiting) {
        return;
    }
    if (elapsedMs < kMinimumFrameSpacingMs) {
        pSendDMXdataIsWaiting = true;
        pDeferredSendTimer->startSingleShot(static_cast<std::int64_t>(kMinimumFrameSpacingMs - elapsedMs));
        return;
    }
    sendDMXdata();
}

void cQZArtNetSocket_monoport::sendDMXdata()
{
    // Whether or not a frame can go out now, nothing stays scheduled: otherwise every
    // later write would wait for a send that never comes.
    pDeferredSendTimer->stop();
    pSendDMXdataIsWaiting = false;

    if (!pEndpoint.isBound()) {
        diagnostic("setDMXvalues: cQZArtNetSocket not connected.");
        return;
    }
    if (!isValidDestinationIndex(pDMXselectedDestinationIndex)) {
        diagnostic("setDMXvalues: invalid DMXselectedDestinationIndex or no available DMXdestinations.");
        return;
    }
    // Receivers treat 0 as "sequencing off", so it is skipped on wrap-around.
    pLastUsedSequenceNumber = pLastUsedSequenceNumber == 255 ? 1 : static_cast<std::uint8_t>(pLastUsedSequenceNumber + 1);
    codec::writeArtDmxHeader(pDMXdataBuffer, pLastUsedSequenceNumber, pSelectedNet, pSelectedSubnet,
                             pSelectedUniverse);

    // Copied, the time stamped and the keep-alive restarted before sending: a send error
    // reaches the owner synchronously, and its handler may change the list, write again or
    // disconnect (which must then stop the keep-alive for good).
    const std::string address = nodes_.destination(static_cast<std::size_t>(pDMXselectedDestinationIndex)).IPaddress;
    pTimeOfLastDMXsend = static_cast<double>(pMonotonicClock.nowMicroseconds());
    scheduleKeepAlive(pKeepAlivePeriodMs);
    pEndpoint.send(address, pConfig.port, pDMXdataBuffer);
}

// --- keep-alive ---

bool cQZArtNetSocket_monoport::setKeepAlivePeriodMs(std::int64_t periodMs)
{
    // Resends closer together than the frame spacing would break it.
    if (periodMs < 0 || (periodMs > 0 && static_cast<double>(periodMs) < kMinimumFrameSpacingMs)) {
        diagnostic("setKeepAlivePeriodMs: invalid period passed.");
        return false;
    }
    pKeepAlivePeriodMs = periodMs;
    const double sinceLast = msSinceLastDMXsend();
    const double remaining = static_cast<double>(periodMs) - std::max(0.0, sinceLast);
    // Rounded up, so that the check never comes a fraction of a millisecond too early.
    scheduleKeepAlive(static_cast<std::int64_t>(std::ceil(std::max(0.0, remaining))));
    return true;
}

double cQZArtNetSocket_monoport::msSinceLastDMXsend() const
{
    if (pTimeOfLastDMXsend == 0) {
        return -1;
    }
    return std::max(0.0, (static_cast<double>(pMonotonicClock.nowMicroseconds()) - pTimeOfLastDMXsend) / 1000.0);
}

void cQZArtNetSocket_monoport::scheduleKeepAlive(std::int64_t delayMs)
{
    // Before the first frame there is nothing to hold: an owner that only discovers nodes
    // never sends one.
    if (pKeepAlivePeriodMs == 0 || !pEndpoint.isBound() || pTimeOfLastDMXsend == 0) {
        pKeepAliveTimer->stop();
        return;
    }
    pKeepAliveTimer->startSingleShot(std::max<std::int64_t>(0, delayMs));
}

void cQZArtNetSocket_monoport::keepAliveTimerAction()
{
    if (pKeepAlivePeriodMs == 0 || !pEndpoint.isBound()) {
        return;
    }
    // A pending deferred send restarts the keep-alive when its frame goes out. Without a
    // destination nothing can go out; the check comes round again, so that the levels are
    // held once a destination is selected, even by the socket's own re-selection.
    if (pSendDMXdataIsWaiting || !isValidDestinationIndex(pDMXselectedDestinationIndex)) {
        scheduleKeepAlive(pKeepAlivePeriodMs);
        return;
    }
    const double sinceLast = msSinceLastDMXsend();
    if (sinceLast < static_cast<double>(pKeepAlivePeriodMs)) {
        scheduleKeepAlive(static_cast<std::int64_t>(std::ceil(static_cast<double>(pKeepAlivePeriodMs) - sinceLast)));
        return;
    }
    sendDMXdata();
}

std::uint8_t cQZArtNetSocket_monoport::DMXchannelValue(std::int64_t channel) const
{
    if (channel < 1 || channel > static_cast<std::int64_t>(kDMXchannelCount)) {
        return 0;
    }
    return pDMXdataBuffer[codec::artDmxChannelByte(static_cast<std::size_t>(channel))];
}

std::vector<std::uint8_t> cQZArtNetSocket_monoport::DMXallChannelValues() const
{
    return {pDMXdataBuffer.begin() + static_cast<std::ptrdiff_t>(codec::artDmxChannelByte(1)), pDMXdataBuffer.end()};
}

} // namespace quendal::output::artnet
