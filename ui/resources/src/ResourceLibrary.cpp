#include "quendal/ui/ResourceLibrary.h"

#include "ScaledPictureEngine.h"
#include "quendal/richtext/RtfLimits.h"

#include <QFile>
#include <QImageReader>
#include <QStringList>

#include <cstdio>
#include <utility>
#include <vector>

namespace quendal::ui {

namespace {

constexpr int kScales[] = {1, 2, 3};

QString scaledFileName(const QString& name, int scale)
{
    return scale == 1 ? name + QStringLiteral(".png")
                      : name + QStringLiteral("@%1x.png").arg(scale);
}

void reportUnreadable(const char* what, const QStringList& paths)
{
    const QByteArray list = paths.join(QStringLiteral(", ")).toLocal8Bit();
    std::fprintf(stderr, "quendal: cannot read the %s %s\n", what, list.constData());
}

// RTF escapes for a path, so that no backslash or brace in it is taken for markup.
QByteArray rtfEscaped(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            out += "\\u" + QByteArray::number(static_cast<qint16>(unit)) + '?';
        }
    }
    return out;
}

} // namespace

ResourceLibrary::ResourceLibrary(QString folder) : folder_(std::move(folder)) {}

QString ResourceLibrary::pictureName(PictureResource which)
{
    switch (which) {
    case PictureResource::on:
        return QStringLiteral("on");
    case PictureResource::dim1:
        return QStringLiteral("dim1");
    case PictureResource::off:
        return QStringLiteral("off");
    case PictureResource::grandMasterPhoto:
        break;
    }
    return QStringLiteral("GM_Photo");
}

QString ResourceLibrary::textFileName(TextResource which)
{
    return which == TextResource::about ? QStringLiteral("AboutText.rtf")
                                        : QStringLiteral("ManualText.rtf");
}

const QIcon& ResourceLibrary::picture(PictureResource which)
{
    std::optional<QIcon>& slot = pictures_[static_cast<std::size_t>(which)];
    if (!slot)
        slot = loadPicture(which);
    return *slot;
}

const QByteArray& ResourceLibrary::text(TextResource which)
{
    std::optional<QByteArray>& slot = texts_[static_cast<std::size_t>(which)];
    if (!slot)
        slot = loadText(which);
    return *slot;
}

QIcon ResourceLibrary::loadPicture(PictureResource which)
{
    // Only the headers now; each file is decoded when a screen of its ratio first draws it.
    std::vector<ScaledPictureEngine::File> readable;
    QStringList unreadable;
    for (int scale : kScales) {
        const QString path = folder_ + QLatin1Char('/') + scaledFileName(pictureName(which), scale);
        ++fileReads_;
        QFile file(path);
        QImageReader reader;
        const QSize size = openAsPng(file, reader) && reader.canRead() ? reader.size() : QSize();
        if (!size.isValid() || size.isEmpty()) {
            unreadable << path;
            continue;
        }
        readable.push_back({scale, path, size});
    }
    if (!unreadable.isEmpty())
        reportUnreadable("picture", unreadable);
    if (readable.empty())
        return {};
    return QIcon(new ScaledPictureEngine(std::move(readable)));
}

QByteArray ResourceLibrary::loadText(TextResource which)
{
    const QString path = folder_ + QLatin1Char('/') + textFileName(which);
    ++fileReads_;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // One byte past the reader's limit is enough for it to notice and say so; reading
        // further would only spend memory on text that is never shown.
        const auto limit = static_cast<qint64>(richtext::RtfLimits{}.maxInputBytes) + 1;
        QByteArray content = file.read(limit);
        if (file.error() == QFileDevice::NoError)
            return content;
    }
    reportUnreadable("text", {path});
    return unreadableTextStandIn(path);
}

QByteArray unreadableTextStandIn(const QString& path)
{
    return "{\\rtf1\\ansi This text could not be read from the file \\ldblquote " +
           rtfEscaped(path) + "\\rdblquote .}";
}

} // namespace quendal::ui
