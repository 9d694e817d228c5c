#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QPixmap>
#include <QSize>
#include <QString>

class QFile;
class QImageReader;

#include <memory>
#include <vector>

namespace quendal::ui {

// One picture's 1x, @2x and @3x files behind a QIcon that decodes the denser files only when
// something first draws at a pixel ratio above 1: a plain screen never holds them in memory.
// It answers as an icon holding every readable file at once would. At a ratio of 1 or less
// Qt's own engine draws the least dense file and takes its sizes from it, so an icon holding
// just that file answers the same; above 1 the requests go to an icon holding every file.
// A file whose header reads but whose picture does not decode is named on standard error
// when first needed and left out, as it would have been at the start.
// Opens the file for the reader to read as a PNG with Qt's own reader, without loading every
// image format plugin to ask each whether it knows the file; false when it does not open.
bool openAsPng(QFile& file, QImageReader& reader);

class ScaledPictureEngine final : public QIconEngine {
public:
    struct File {
        int scale = 1;
        QString path;
        QSize size; // in device pixels, from the file's header
    };

    // The readable files in ascending scale; at least one.
    explicit ScaledPictureEngine(std::vector<File> files);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QIconEngine* clone() const override;

private:
    struct Pictures {
        std::vector<File> files;
        QPixmap leastDensePixmap;
        QIcon leastDense; // that file alone, once decoded
        QIcon every;      // every file that decodes, once asked for
        bool everyRead = false;
    };

    // The icon that answers as the full one at this ratio; empty when no file decodes.
    const QIcon& iconFor(qreal ratio);

    // Shared by the copies the icon makes of its engine: the files do not change.
    std::shared_ptr<Pictures> pictures_;
};

} // namespace quendal::ui
