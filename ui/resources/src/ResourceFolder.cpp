#include "quendal/ui/ResourceFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace quendal::ui {

QString resourceFolderFor(const QString& overrideFolder, const QString& programFolder)
{
    if (!overrideFolder.isEmpty())
        return QDir::cleanPath(overrideFolder);
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/quendal"));
}

QString resourceFolder()
{
    return resourceFolderFor(qEnvironmentVariable(kResourceFolderVariable),
                             QCoreApplication::applicationDirPath());
}

} // namespace quendal::ui
