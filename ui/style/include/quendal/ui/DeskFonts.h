#pragma once

#include <QFont>

// The desk's layout was drawn at 72 pixels per inch, so every font size it gives is a
// pixel size: a label 11 pixels high holds text of size 10. Sizes are therefore applied
// with setPixelSize, whatever the screen's logical DPI, so that text fits its control.
namespace quendal::ui {

// The platform's default user-interface font; at its own size when pixelSize is 0.
QFont systemFont(int pixelSize = 0);

// The compact sans-serif the layout calls "Geneva": that family where it exists, otherwise
// the first of a few common sans-serif families that fontconfig has, otherwise the system
// font's family.
QFont genevaFont(int pixelSize = 0);

} // namespace quendal::ui
