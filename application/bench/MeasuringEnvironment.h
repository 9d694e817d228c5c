#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace quendal::measure {

// The measuring programs run the whole application from the build tree: offscreen unless a
// platform is named, and with the pictures and texts the build copied beside bin/, which is
// not where these programs sit. Call before the QApplication is made.
inline void useBuildTreeOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("QUENDAL_RESOURCE_DIR")) {
        qputenv("QUENDAL_RESOURCE_DIR", QUENDAL_BUILT_RESOURCE_DIR);
    }
}

} // namespace quendal::measure
