#pragma once

#include "quendal/ui/tabs/TabPanelLayout.h"
#include "quendal/ui/widgets/WindowPixelLayout.h"

#include <QFont>

class QByteArray;
class QLabel;
class QTextEdit;
class QWidget;

// Making the tabs' controls as the layout describes them.
namespace quendal::ui::tabs {

QFont fontOf(const ControlLayout& entry);

// Gives the control the layout's name, font and text colour, and places it.
void placeControl(WindowPixelLayout& layout, QWidget& control, const ControlLayout& entry);

enum class Lines { one, several };
// A label with the layout's text; its accessible name is that text.
QLabel* placeLabel(WindowPixelLayout& layout, const ControlLayout& entry, Qt::Alignment alignment, Lines lines);

// The About and Manual texts' area: read-only rich text with a border, a vertical scroll bar
// and a white page, in the system font.
void styleRichTextArea(QTextEdit& area);
// Shows an RTF text from its start.
void showRichText(QTextEdit& area, const QByteArray& rtf);

} // namespace quendal::ui::tabs
