/*
 * Gives the program one ResourceLibrary, built on first use from the configured resource folder
 * and deleted by a Qt post routine when the application object goes away. The picture and text
 * accessors each forward to that library, so every caller gets a reference to the same kept QIcon
 * or QByteArray. fillDocument hands RTF bytes to the rich text filler as a string view.
 */
#include "quendal/ui/Resources.h"

#include "quendal/richtext/TextDocumentFill.h"
#include "quendal/ui/ResourceFolder.h"

#include <QCoreApplication>

#include <string_view>

namespace quendal::ui {

namespace {

// Null until the first call to applicationResources and again after releaseLibrary; every accessor
// below goes through it.
ResourceLibrary* library = nullptr;

void releaseLibrary()
{
    delete library;
    // Resetting to null means a later call to applicationResources builds a fresh library instead
    // of returning a deleted one.
    library = nullptr;
}

} // namespace

ResourceLibrary& applicationResources()
{
    if (library == nullptr) {
        library = new ResourceLibrary(resourceFolder());
        // Pixmaps must go while the application object still exists, not among the
        // static destructors after it.
        qAddPostRoutine(releaseLibrary);
    }
    return *library;
}

const QIcon& onPicture() { return applicationResources().picture(PictureResource::on); }
const QIcon& dim1Picture() { return applicationResources().picture(PictureResource::dim1); }
const QIcon& offPicture() { return applicationResources().picture(PictureResource::off); }

const QIcon& grandMasterPhoto()
{
    return applicationResources().picture(PictureResource::grandMasterPhoto);
}

const QByteArray& aboutText() { return applicationResources().text(TextResource::about); }
const QByteArray& manualText() { return applicationResources().text(TextResource::manual); }

void fillDocument(QTextDocument& document, const QByteArray& rtfText)
{
    // The view borrows rtfText's bytes, so the array must live until the fill returns.
    richtext::fillTextDocumentFromRtf(
        document, std::string_view(rtfText.constData(), static_cast<std::size_t>(rtfText.size())));
}

} // namespace quendal::ui
