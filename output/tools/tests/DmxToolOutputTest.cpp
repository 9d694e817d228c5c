#include "quendal/tools/DmxToolOutput.h"

#include <gtest/gtest.h>

namespace quendal::tools {
namespace {

TEST(DmxToolOutput, LineHasTheHeadersSixColumnsInPlainDecimal)
{
    output::artnet::DMXdestinationType destination;
    destination.IPaddress = "2.0.0.10";
    destination.nodeName = "Dimmer rack SR";
    destination.outputNumber = 3;
    destination.net = 127;
    destination.subnet = 15;
    destination.universe = 9;

    EXPECT_EQ(destinationListHeader(), "IP Address\tName\tO/P\tNet\tSubnet\tUniverse");
    // uint8_t fields must print as numbers, never as raw characters.
    EXPECT_EQ(destinationLine(destination), "2.0.0.10\tDimmer rack SR\t3\t127\t15\t9");
    EXPECT_EQ(destinationSummary(destination),
              "2.0.0.10 \"Dimmer rack SR\" output 3, Net 127, Sub-Net 15, Universe 9");
}

TEST(DmxToolOutput, ControlCharactersInTheNodeNameCannotSplitTheLine)
{
    output::artnet::DMXdestinationType destination;
    destination.IPaddress = "2.0.0.11";
    destination.nodeName = "a\tb\nc\rd\x7f" "e";

    EXPECT_EQ(destinationLine(destination), "2.0.0.11\ta b c d e\t0\t0\t0\t0");
    EXPECT_EQ(destinationSummary(destination),
              "2.0.0.11 \"a b c d e\" output 0, Net 0, Sub-Net 0, Universe 0");
}

TEST(DmxToolOutput, BytesBeyondAsciiInTheNodeNameReachNoTerminal)
{
    output::artnet::DMXdestinationType destination;
    destination.IPaddress = "2.0.0.12";
    // 0x9B is CSI on an 8-bit terminal; the UTF-8 for "é" holds such bytes too.
    destination.nodeName = "x\x9B" "2J\x80\xFF\xC3\xA9" "y";

    EXPECT_EQ(destinationLine(destination), "2.0.0.12\tx?2J????y\t0\t0\t0\t0");
    EXPECT_EQ(destinationSummary(destination),
              "2.0.0.12 \"x?2J????y\" output 0, Net 0, Sub-Net 0, Universe 0");
}

} // namespace
} // namespace quendal::tools
