#pragma once

#include "quendal/artnet/DMXdestinationType.h"

#include <string>

// The destination table printed by quendal-dmx: the desk's destination list columns, one
// tab-separated line per Art-Net output port, so scripts can cut(1) or awk it.
namespace quendal::tools {

std::string destinationListHeader();

// IP address, node name, output number, Net, Sub-Net and Universe, in plain decimal. The
// node names its own text: tabs, line breaks and other control characters in it become
// spaces so that one destination always stays one line of six fields, and every byte
// beyond ASCII becomes '?', since a terminal may take one for a control code.
std::string destinationLine(const output::artnet::DMXdestinationType& destination);

// The same destination for a person: 2.0.0.10 "Rack" output 0, Net 3, Sub-Net 5, Universe 7.
std::string destinationSummary(const output::artnet::DMXdestinationType& destination);

} // namespace quendal::tools
