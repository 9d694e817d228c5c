#include "quendal/ui/DeskFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace quendal::ui {

namespace {

QFont withPixelSize(QFont font, int pixelSize)
{
    if (pixelSize > 0) {
        font.setPixelSize(pixelSize);
    }
    return font;
}

QString genevaFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : {"Geneva", "DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"}) {
            if (installed.contains(QString::fromLatin1(candidate), Qt::CaseInsensitive)) {
                return QString::fromLatin1(candidate);
            }
        }
        return QApplication::font().family();
    }();
    return family;
}

} // namespace

QFont systemFont(int pixelSize)
{
    return withPixelSize(QApplication::font(), pixelSize);
}

QFont genevaFont(int pixelSize)
{
    QFont font = QApplication::font();
    font.setFamily(genevaFamily());
    font.setStyleHint(QFont::SansSerif);
    return withPixelSize(font, pixelSize);
}

} // namespace quendal::ui
