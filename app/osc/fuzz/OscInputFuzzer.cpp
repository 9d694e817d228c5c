// Feeds arbitrary datagrams to the OSC input on a desk on fakes, through the entry point the
// socket uses: liblo reads each one (messages, bundles, nested bundles, patterns), and what
// it finds goes through the address space, the argument decoding, the command model and the
// feedback to the sender. After every datagram the desk must hold only values it can hold,
// and a datagram that was dropped as malformed must have left it as it was.
//
// Input: one datagram. The fake clock moves on by just over a second before each, so the
// rate limit never hides the handler from the fuzzer, and coalesced feedback falls due.

#include "quendal/app/osc/OscEndpoint.h"
#include "quendal/app/osc/OscInput.h"
#include "quendal/app/remote/OriginMarkedLog.h"
#include "quendal/app/remote/RemoteDesk.h"
#include "quendal/desk/Desk.h"
#include "quendal/desk/LampLevels.h"
#include "quendal/desk/testing/DeskFakes.h"
#include "quendal/testing/FakeClock.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <variant>

namespace {

using namespace quendal;
using namespace quendal::app;

void fail(const char* what, int line)
{
    std::fprintf(stderr, "osc_fuzz: line %d: %s does not hold\n", line, what);
    __builtin_trap();
}

#define require(condition) ((condition) ? void() : fail(#condition, __LINE__))

struct Rig {
    Rig()
    {
        desk.setOutputStatus(quendal::desk::OutputStatusType::lanBox);
        auto opened = osc::OscEndpoint::open("127.0.0.1", 0);
        require(std::holds_alternative<std::unique_ptr<osc::OscEndpoint>>(opened));
        endpoint = std::move(std::get<std::unique_ptr<osc::OscEndpoint>>(opened));
        input = std::make_unique<osc::OscInput>(remote, *endpoint, clock, clock,
                                                [this](const osc::OscPeer&, std::span<const std::uint8_t> bytes) {
                                                    require(!bytes.empty());
                                                    ++feedbackSent;
                                                });
    }

    testing::FakeClock clock;
    quendal::desk::testing::RecordingDeskOutput output;
    quendal::desk::LampLevels lamps;
    quendal::desk::testing::RecordingEventLog log;
    remote::OriginMarkedLog markedLog{log};
    quendal::desk::testing::MapPreferences preferences;
    quendal::desk::testing::RecordingToolTips toolTips;
    quendal::desk::Desk desk{clock, quendal::desk::DeskPorts{output, lamps, markedLog, preferences, toolTips}};
    remote::RemoteDesk remote{desk, markedLog};
    std::unique_ptr<osc::OscEndpoint> endpoint;
    std::unique_ptr<osc::OscInput> input;
    std::uint64_t feedbackSent = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rig rig;
    rig.clock.advanceMs(1001);
    rig.output.calls.clear();
    rig.log.lines.clear();

    const quendal::desk::DeskState before = rig.desk.state();
    const std::uint64_t malformedBefore = rig.input->drops().of(osc::DropReason::malformed);
    rig.input->handleDatagram(Datagram{"127.0.0.1", 9000, std::vector<std::uint8_t>(data, data + size)});

    require(quendal::desk::firstFaultIn(rig.desk.state()).empty());
    if (rig.input->drops().of(osc::DropReason::malformed) != malformedBefore) {
        require(rig.desk.state() == before);
        require(rig.output.calls.empty());
    }
    return 0;
}
