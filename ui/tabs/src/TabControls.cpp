#include "quendal/ui/tabs/TabControls.h"

#include "quendal/ui/DeskFonts.h"
#include "quendal/ui/Resources.h"

#include <QLabel>
#include <QTextEdit>

namespace quendal::ui::tabs {

QFont fontOf(const ControlLayout& entry)
{
    return entry.face == Face::geneva ? genevaFont(entry.fontPixels) : systemFont(entry.fontPixels);
}

void placeControl(WindowPixelLayout& layout, QWidget& control, const ControlLayout& entry)
{
    control.setObjectName(QString::fromLatin1(entry.name));
    control.setFont(fontOf(entry));
    if (entry.colour != 0) {
        QPalette pal = control.palette();
        pal.setColor(QPalette::WindowText, QColor::fromRgb(entry.colour));
        control.setPalette(pal);
    }
    layout.place(&control, entry.bounds);
}

QLabel* placeLabel(WindowPixelLayout& layout, const ControlLayout& entry, Qt::Alignment alignment, Lines lines)
{
    auto* label = new QLabel(QString::fromUtf8(entry.text));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setWordWrap(lines == Lines::several);
    label->setAccessibleName(label->text());
    placeControl(layout, *label, entry);
    return label;
}

void styleRichTextArea(QTextEdit& area)
{
    area.setReadOnly(true);
    area.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.setFont(systemFont());
    // Tab moves on to the next control; a read-only text cannot take it.
    area.setTabChangesFocus(true);
    QPalette white = area.palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    area.setPalette(white);
}

void showRichText(QTextEdit& area, const QByteArray& rtf)
{
    fillDocument(*area.document(), rtf);
    area.moveCursor(QTextCursor::Start);
}

} // namespace quendal::ui::tabs
