#pragma once

#include "quendal/desk/DeskState.h"

#include <string>
#include <string_view>
#include <variant>

namespace quendal::app {

// The desk state as a small XML document: a root `deskState` with a `version`, the
// grand master, then one element per bank and per dimmer, one to a line, so that a person
// can read it and a diff of two states shows what moved:
//
//   <deskState version="1">
//     <master contactor="on" wheel="0" />
//     <bank number="1" name="Red" clutch="free" contactor="on" wheel="0" />
//     <dimmer number="1" level="0" contactor="dim" lock="no" />
//
inline constexpr int kDeskStateVersion = 1;

std::string deskStateXml(const desk::DeskState& state);

// Why a text is not a desk state, in words for the user ("dimmer 7 level 300 is out of
// range (0 to 255)").
struct DeskStateFault {
    std::string description;
};

// Every dimmer, bank and the master must be there once, with every field in range; a
// version other than ours is refused, since a newer one may mean something we cannot hold.
// Elements and attributes we do not know are passed over.
std::variant<desk::DeskState, DeskStateFault> readDeskStateXml(std::string_view text);

} // namespace quendal::app
