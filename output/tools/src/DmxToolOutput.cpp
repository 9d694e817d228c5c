#include "quendal/tools/DmxToolOutput.h"

namespace quendal::tools {
namespace {

std::string printableName(std::string name)
{
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
        } else if (byte >= 0x80) {
            // 0x9B starts a control sequence on an 8-bit terminal, and a node's bytes
            // need not be UTF-8 at all: nothing beyond ASCII reaches the terminal.
            c = '?';
        }
    }
    return name;
}

} // namespace

std::string destinationListHeader()
{
    return "IP Address\tName\tO/P\tNet\tSubnet\tUniverse";
}

std::string destinationLine(const output::artnet::DMXdestinationType& destination)
{
    return destination.IPaddress + '\t' + printableName(destination.nodeName) + '\t' +
           std::to_string(destination.outputNumber) + '\t' + std::to_string(destination.net) +
           '\t' + std::to_string(destination.subnet) + '\t' +
           std::to_string(destination.universe);
}

std::string destinationSummary(const output::artnet::DMXdestinationType& destination)
{
    return destination.IPaddress + " \"" + printableName(destination.nodeName) + "\" output " +
           std::to_string(destination.outputNumber) + ", Net " + std::to_string(destination.net) +
           ", Sub-Net " + std::to_string(destination.subnet) + ", Universe " +
           std::to_string(destination.universe);
}

} // namespace quendal::tools
