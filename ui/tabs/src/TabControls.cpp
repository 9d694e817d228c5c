#include "quendal/ui/tabs/TabControls.h"

#include "quendal/ui/DeskFonts.h"
#include "quendal/ui/Resources.h"

#include <QLabel>
#include <QTextEdit>

namespace quendal::ui::tabs {

QFont fontOf(const ControlLayout& spec)
{
    return spec.face == Face::geneva ? genevaFont(spec.fontPixels) : systemFont(spec.fontPixels);
}

void placeControl(WindowPixelLayout& layout, QWidget& control, const ControlLayout& spec)
{
    control.setObjectName(QString::fromLatin1(spec.name));
    control.setFont(fontOf(spec));
    if (spec.colour != 0) {
        QPalette pal = control.palette();
        pal.setColor(QPalette::WindowText, QColor::fromRgb(spec.colour));
        control.setPalette(pal);
    }
    layout.place(&control, spec.bounds);
}

QLabel* placeLabel(WindowPixelLayout& layout, const ControlLayout& spec, Qt::Alignment alignment, Lines lines)
{
    auto* label = new QLabel(QString::fromUtf8(spec.text));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setWordWrap(lines == Lines::several);
    label->setAccessibleName(label->text());
    placeControl(layout, *label, spec);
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
