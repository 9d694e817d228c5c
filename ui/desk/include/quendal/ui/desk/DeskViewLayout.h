#pragma once

#include "quendal/desk/DeskTypes.h"

#include <QLine>
#include <QRgb>
#include <QRect>
#include <QString>

#include <array>

// The desk area's fixed layout beyond the desk model's own tables: the separators, the
// clutch boxes and the centre column's labels, in window pixels.
namespace quendal::ui::deskview {

inline constexpr int kWidth = 512; // the separator at x = 511 is the desk's right edge
inline constexpr int kHeight = 635;
inline constexpr QRgb kSeparatorColour = 0x707070;

// Six one-pixel lines, ends included.
const std::array<QLine, 6>& separators();

struct ClutchBoxLayout {
    int bank;
    QRect box;
    // Up, free, down: the order of desk::ClutchGearing.
    std::array<QRect, 3> buttons;
};

// Banks 1..6 at indices 0..5.
const std::array<ClutchBoxLayout, desk::kBankCount>& clutchBoxes();
inline constexpr std::array<const char*, 3> kClutchCaptions = {"Up", "Free", "Down"};
inline constexpr int kClutchBoxFontPixels = 12;
inline constexpr int kClutchButtonFontPixels = 10;

struct CentreLabel {
    const char* name;
    QRect bounds;
    const char* text;
    int fontPixels;   // system font; 0 for its own size
    QRgb colour;      // 0 for the palette's text colour
};

enum CentreLabelIndex { labelTessivane, labelQuendal, labelCopyright, labelGrandMasterWheel };
const std::array<CentreLabel, 4>& centreLabels();

} // namespace quendal::ui::deskview
