/*
 * Implements the lazy icon engine. openAsPng opens a file for a reader that reads it only as a
 * PNG. decoded turns one File into a pixmap tagged with its scale. iconFor builds the icons that
 * the QIconEngine overrides pass their requests to: at a ratio of 1 or below it decodes only the
 * least dense file into leastDense, and above 1 it decodes every file once into every and keeps
 * just the files that decoded. All of this lives in the shared Pictures, so clones see each
 * other's decoding.
 */
#include "ScaledPictureEngine.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <utility>

namespace quendal::ui {

namespace {

// The file's picture at its scale, or null (and said on standard error) when it does not decode.
QPixmap decoded(const ScaledPictureEngine::File& file)
{
    QFile device(file.path);
    QImageReader reader;
    QImage image;
    if (openAsPng(device, reader))
        image = reader.read();
    if (image.isNull()) {
        const QByteArray path = file.path.toLocal8Bit();
        std::fprintf(stderr, "quendal: cannot read the picture %s\n", path.constData());
        return {};
    }
    // Tagging the image with its scale makes a 50x50 @2x file count as 25x25 logical pixels, so
    // the icon picks it for a ratio of 2.
    image.setDevicePixelRatio(file.scale);
    return QPixmap::fromImage(std::move(image));
}

} // namespace

bool openAsPng(QFile& file, QImageReader& reader)
{
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The reader keeps only the file's address, so the QFile must outlive the read; decoded keeps
    // both on its stack for that reason.
    reader.setDevice(&file);
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
    return true;
}

ScaledPictureEngine::ScaledPictureEngine(std::vector<File> files) : pictures_(std::make_shared<Pictures>())
{
    pictures_->files = std::move(files);
}

const QIcon& ScaledPictureEngine::iconFor(qreal ratio)
{
    Pictures& p = *pictures_;
    if (!p.everyRead && ratio <= 1.0) {
        // Undecodable files are dropped from the front until one decodes or none is left. That
        // changes files, so actualSize and availableSizes stop reporting a dropped file.
        while (p.leastDense.isNull() && !p.files.empty()) {
            p.leastDensePixmap = decoded(p.files.front());
            if (p.leastDensePixmap.isNull())
                p.files.erase(p.files.begin());
            else
                p.leastDense.addPixmap(p.leastDensePixmap);
        }
        return p.leastDense;
    }
    if (!p.everyRead) {
        p.everyRead = true;
        std::vector<File> readable;
        for (File& file : p.files) {
            // The least dense one is decoded already, when it was drawn before.
            const QPixmap pixmap =
                &file == &p.files.front() && !p.leastDensePixmap.isNull() ? p.leastDensePixmap : decoded(file);
            if (pixmap.isNull())
                continue;
            p.every.addPixmap(pixmap);
            // Moving out of file is fine because p.files is replaced by readable right after the
            // loop.
            readable.push_back(std::move(file));
        }
        p.files = std::move(readable);
    }
    return p.every;
}

void ScaledPictureEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const QPaintDevice* device = painter->device();
    const qreal ratio =
        device != nullptr ? device->devicePixelRatio() : QGuiApplication::instance() != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    iconFor(ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize ScaledPictureEngine::actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/)
{
    // The least dense file's size, made to fit.
    if (pictures_->files.empty())
        return {};
    QSize actual = pictures_->files.front().size;
    // Smaller files are never enlarged. A 25x25 file asked for 10x10 gives 10x10, and asked for
    // 30x20 it gives 20x20, keeping its aspect ratio.
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QPixmap ScaledPictureEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return iconFor(1.0).pixmap(size, 1.0, mode, state);
}

QPixmap ScaledPictureEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // A scale of 1 or less, or one that is not a number, goes to the least dense icon unchanged.
    if (!(scale > 1.0))
        return iconFor(scale).pixmap(size, 1.0, mode, state);
    // The icon asks its engine for the size in device pixels; back to the size it was given.
    const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
    return iconFor(scale).pixmap(logical, scale, mode, state);
}

QList<QSize> ScaledPictureEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    QList<QSize> sizes;
    // Only Normal and Off report sizes, as an icon whose pixmaps were added with the default mode
    // and state would.
    if (mode != QIcon::Normal || state != QIcon::Off)
        return sizes;
    for (const File& file : pictures_->files)
        sizes.append(file.size);
    return sizes;
}

bool ScaledPictureEngine::isNull()
{
    return pictures_->files.empty();
}

QIconEngine* ScaledPictureEngine::clone() const
{
    // The copy shares pictures_, so the clone uses whatever this engine has already decoded.
    return new ScaledPictureEngine(*this);
}

} // namespace quendal::ui
