#pragma once

#include "quendal/ui/ResourceLibrary.h"

#include <QByteArray>
#include <QIcon>

class QTextDocument;

// The application's resources, one accessor per resource. Each loads its files on first use
// from resourceFolder() and returns the kept object afterwards. User-interface thread only.
namespace quendal::ui {

// The library behind the accessors, made on first use for resourceFolder().
ResourceLibrary& applicationResources();

const QIcon& onPicture();
const QIcon& dim1Picture();
const QIcon& offPicture();
const QIcon& grandMasterPhoto();

const QByteArray& aboutText();
const QByteArray& manualText();

// Replaces the document's content with an RTF text, as the About and Manual areas show it.
// A QTextEdit's own cursor is carried along by the insertion and ends at the end of the
// text; call moveCursor(QTextCursor::Start) afterwards so the view opens at the top.
void fillDocument(QTextDocument& document, const QByteArray& rtfText);

} // namespace quendal::ui
