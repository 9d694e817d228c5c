#pragma once

#include "quendal/ui/ResourceLibrary.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A scratch resource folder whose picture files are plain squares of a colour per
// resolution, so a test can tell which file Qt drew.
namespace quendal::ui::testing {

inline QColor colourForScale(int scale)
{
    return scale == 1 ? QColor(255, 0, 0) : scale == 2 ? QColor(0, 255, 0) : QColor(0, 0, 255);
}

class PictureFolder {
public:
    PictureFolder() { EXPECT_TRUE(dir_.isValid()); }

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    // Writes NAME.png, NAME@2x.png and NAME@3x.png at `size` times their scale.
    void writePicture(const QString& name, int size)
    {
        for (int scale = 1; scale <= 3; ++scale) {
            QImage image(size * scale, size * scale, QImage::Format_ARGB32);
            image.fill(colourForScale(scale));
            const QString fileName =
                scale == 1 ? name + ".png" : QStringLiteral("%1@%2x.png").arg(name).arg(scale);
            ASSERT_TRUE(image.save(file(fileName)));
        }
    }

    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    void remove(const QString& name) { ASSERT_TRUE(QFile::remove(file(name))); }

private:
    QTemporaryDir dir_;
};

} // namespace quendal::ui::testing
