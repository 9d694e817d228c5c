#include "quendal/desk/DeskState.h"

#include "quendal/desk/Desk.h"

#include <cmath>
#include <stdexcept>

namespace quendal::desk {

namespace {

bool isTwoPosition(ContactorPosition p)
{
    return p == ContactorPosition::on || p == ContactorPosition::off;
}

bool isPosition(ContactorPosition p)
{
    return isTwoPosition(p) || p == ContactorPosition::dim;
}

bool isGearing(ClutchGearing g)
{
    return g == ClutchGearing::up || g == ClutchGearing::free || g == ClutchGearing::down;
}

bool isAngle(double degrees)
{
    return std::isfinite(degrees) && degrees >= 0.0 && degrees < 360.0;
}

} // namespace

double normalisedAngle(double degrees)
{
    if (!std::isfinite(degrees)) {
        return 0.0;
    }
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0.0) {
        angle += 360.0;
    }
    // fmod of a tiny negative number plus 360 rounds to 360 itself.
    return angle >= 360.0 ? 0.0 : angle;
}

std::string firstFaultIn(const DeskState& state)
{
    for (int n = 1; n <= kDimmerCount; ++n) {
        const DimmerState& d = state.dimmer(n);
        const std::string name = "dimmer " + std::to_string(n);
        if (d.level < 0 || d.level > kFullLevel) {
            return name + " level " + std::to_string(d.level);
        }
        if (!isPosition(d.contactor)) {
            return name + " contactor";
        }
    }
    for (int b = 1; b <= kBankCount; ++b) {
        const BankState& bank = state.bank(b);
        const std::string name = "bank " + std::to_string(b);
        if (!isGearing(bank.clutch)) {
            return name + " clutch";
        }
        if (!isTwoPosition(bank.contactor)) {
            return name + " contactor";
        }
        if (!isAngle(bank.wheelAngle)) {
            return name + " wheel angle";
        }
    }
    if (!isTwoPosition(state.master)) {
        return "master contactor";
    }
    if (!isAngle(state.grandMasterAngle)) {
        return "grand master angle";
    }
    return {};
}

DeskState Desk::state() const
{
    DeskState s;
    for (int n = 1; n <= kDimmerCount; ++n) {
        DimmerState& d = s.dimmer(n);
        d.level = slider(n).value();
        d.locked = lock(n);
        d.contactor = contactorPosition(n);
    }
    for (int b = 1; b <= kBankCount; ++b) {
        BankState& bank = s.bank(b);
        bank.clutch = clutch(b);
        bank.contactor = contactorPosition(shaftContactorOfBank(b));
        bank.wheelAngle = normalisedAngle(wheels_[static_cast<std::size_t>(b)]->position());
    }
    s.master = contactorPosition(kMasterContactor);
    s.grandMasterAngle = normalisedAngle(wheels_[kGrandMasterWheel]->position());
    return s;
}

void Desk::setContactor(int e, ContactorPosition position)
{
    const Contactor& c = contactor(e);
    // The one to go down last, so that at no moment are two down.
    c.on->setDown(false);
    c.off->setDown(false);
    if (c.dim) {
        c.dim->setDown(false);
    }
    switch (position) {
    case ContactorPosition::on:
        c.on->setDown(true);
        break;
    case ContactorPosition::off:
        c.off->setDown(true);
        break;
    case ContactorPosition::dim:
        c.dim->setDown(true);
        break;
    }
}

void Desk::restoreState(const DeskState& restored, const std::string& source)
{
    if (const std::string fault = firstFaultIn(restored); !fault.empty()) {
        throw std::invalid_argument("desk state out of range: " + fault);
    }
    restoring_ = true;
    for (int n = 1; n <= kDimmerCount; ++n) {
        setContactor(n, restored.dimmer(n).contactor);
        setLock(n, restored.dimmer(n).locked);
    }
    for (int b = 1; b <= kBankCount; ++b) {
        setContactor(shaftContactorOfBank(b), restored.bank(b).contactor);
        setClutch(b, restored.bank(b).clutch);
        shaftWheel(b).setPosition(restored.bank(b).wheelAngle);
    }
    setContactor(kMasterContactor, restored.master);
    GMwheel().setPosition(restored.grandMasterAngle);
    for (int n = 1; n <= kDimmerCount; ++n) {
        slider(n).setValue(restored.dimmer(n).level);
    }
    restoring_ = false;

    for (int n = 1; n <= kDimmerCount; ++n) {
        assertDimmer(n);
    }
    log("Desk state restored from " + source);
    noteStateChange();
}

} // namespace quendal::desk
