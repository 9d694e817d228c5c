#include "quendal/desk/Desk.h"

#include "quendal/desk/DeskLayout.h"

#include <array>

namespace quendal::desk {

namespace {

struct MenuEntry {
    const char* text;
    const char* tag;
};

constexpr std::array<MenuEntry, 9> kMenu = {{
    {"Set All Dimmer Levers to Off", "dim.lever.all"},
    {"Lock All Dimmers", "lock.all"},
    {"Unlock All Dimmers", "unlock.all"},
    {"Set All Dimmer Contactors to Full", "full.all"},
    {"Set All Dimmer Contactors to Dim", "dim.all"},
    {"Set All Dimmer Contactors to Off", "off.all"},
    {"Set All Clutches to Up", "up.all"},
    {"Set All Clutches to Free", "free.all"},
    {"Set All Clutches to Down", "down.all"},
}};

// The order the menu has always set the clutches in.
constexpr std::array<int, kBankCount> kClutchMenuOrder = {5, 6, 3, 2, 1, 4};

const char* positionWord(ContactorPosition p)
{
    switch (p) {
    case ContactorPosition::on: return "on";
    case ContactorPosition::dim: return "dim";
    case ContactorPosition::off: return "off";
    }
    return "";
}

} // namespace

void Desk::onSwitchType_clicked(int e)
{
    contactorClicked(e, ContactorPosition::on);
}

void Desk::dimSwitchType_clicked(int e)
{
    contactorClicked(e, ContactorPosition::dim);
}

void Desk::offSwitchType_clicked(int e)
{
    contactorClicked(e, ContactorPosition::off);
}

void Desk::contactorClicked(int e, ContactorPosition clicked)
{
    controls::cClickableBevelButton& on = onSwitch(e);
    controls::cClickableBevelButton* dim = dimSwitch(e);
    controls::cClickableBevelButton& off = offSwitch(e);
    controls::cClickableBevelButton* pressed = clicked == ContactorPosition::on    ? &on
                                               : clicked == ContactorPosition::off ? &off
                                                                                   : dim;
    if (pressed == nullptr) {
        return; // shaft and master contactors have no dim switch
    }

    // The toggle has already flipped: put the others up and the clicked one (back) down, so
    // that exactly one switch is down before anything reads the contactor.
    for (controls::cClickableBevelButton* other : {&on, dim, &off}) {
        if (other != nullptr && other != pressed) {
            other->setDown(false);
        }
    }
    if (!pressed->isDown()) {
        pressed->setDown(true);
    }

    noteStateChange();
    if (isDimmer(e)) {
        assertDimmer(e);
        log("Dimmer " + std::to_string(e) + " switched to '" + positionWord(clicked) + "'");
        return;
    }
    std::string name;
    if (e == kMasterContactor) {
        for (int n = 1; n <= kDimmerCount; ++n) {
            assertDimmer(n);
        }
        name = "Master";
    } else {
        const BankInfo& bank = bankInfo(e - kDimmerCount);
        for (int n = bank.firstDimmer; n <= bank.lastDimmer; ++n) {
            assertDimmer(n);
        }
        name = std::string(bank.logName) + " shaft";
    }
    log(name + " contactor switch '" + positionWord(clicked) + "'");
}

bool Desk::Event_ConstructContextualMenu(std::vector<ContextMenuItem>& base, std::int64_t /*x*/,
                                         std::int64_t /*y*/) const
{
    for (const MenuEntry& entry : kMenu) {
        base.push_back({entry.text, entry.tag});
    }
    return true;
}

void Desk::setAllClutches(ClutchGearing gearing)
{
    for (const int bank : kClutchMenuOrder) {
        setClutch(bank, gearing);
    }
}

bool Desk::Event_ContextualMenuAction(std::string_view tag)
{
    // Locks and clutches set from the menu change state only: their per-control log lines
    // stand for a user's own tick or selection, and the desk needs only the new settings.
    if (tag == "dim.lever.all") {
        for (int n = 1; n <= kDimmerCount; ++n) {
            slider(n).setValue(0);
        }
    } else if (tag == "lock.all" || tag == "unlock.all") {
        for (int n = 1; n <= kDimmerCount; ++n) {
            setLock(n, tag == "lock.all");
        }
    } else if (tag == "full.all") {
        for (int n = 1; n <= kDimmerCount; ++n) {
            onSwitch(n).click();
        }
    } else if (tag == "dim.all") {
        for (int n = 1; n <= kDimmerCount; ++n) {
            dimSwitch(n)->click();
        }
    } else if (tag == "off.all") {
        for (int n = 1; n <= kDimmerCount; ++n) {
            offSwitch(n).click();
        }
    } else if (tag == "up.all") {
        setAllClutches(ClutchGearing::up);
    } else if (tag == "free.all") {
        setAllClutches(ClutchGearing::free);
    } else if (tag == "down.all") {
        setAllClutches(ClutchGearing::down);
    }
    return true;
}

} // namespace quendal::desk
