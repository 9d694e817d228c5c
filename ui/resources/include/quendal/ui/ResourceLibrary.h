#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

#include <array>
#include <optional>

namespace quendal::ui {

enum class PictureResource { on, dim1, off, grandMasterPhoto };
enum class TextResource { about, manual };

// The pictures and texts of one resource folder. Each is read on first use and kept; a
// second request returns the kept object without touching the disk. Pictures carry their
// 1x, @2x and @3x files, so Qt draws the one that suits the screen; a picture reads only its
// files' headers at first, and decodes each file when a screen that needs it first draws. A file that cannot be
// read never stops the program: a picture without readable files is empty, a text becomes
// a short message naming its file, and either says so in one line on standard error.
class ResourceLibrary {
public:
    explicit ResourceLibrary(QString folder);

    const QString& folder() const { return folder_; }

    const QIcon& picture(PictureResource which);
    // The whole RTF file as bytes, or the stand-in that names the file when it could not be
    // read. At most the RTF reader's input limit is read.
    const QByteArray& text(TextResource which);

    // Files this library has tried to read so far.
    int fileReads() const { return fileReads_; }

    // "on", "dim1", "off", "GM_Photo": the 1x file is NAME.png, the others NAME@2x.png and
    // NAME@3x.png.
    static QString pictureName(PictureResource which);
    static QString textFileName(TextResource which);

private:
    QIcon loadPicture(PictureResource which);
    QByteArray loadText(TextResource which);

    QString folder_;
    int fileReads_ = 0;
    std::array<std::optional<QIcon>, 4> pictures_;
    std::array<std::optional<QByteArray>, 2> texts_;
};

// The RTF shown in place of a text whose file could not be read.
QByteArray unreadableTextStandIn(const QString& path);

} // namespace quendal::ui
