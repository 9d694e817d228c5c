#include "quendal/app/LogFileFormat.h"

#include <QStringList>

namespace quendal::app {

QString textFileFilter()
{
    QStringList patterns;
    for (const std::string_view extension : kTextFileType.extensions) {
        patterns << QLatin1Char('*') + QString::fromLatin1(extension.data(), qsizetype(extension.size()));
    }
    return QString::fromLatin1(kTextFileType.name.data(), qsizetype(kTextFileType.name.size())) +
           QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString logFileHeader(const QDateTime& created, const QLocale& locale)
{
    // The time is formatted from the whole date-time so that a zone in the long format
    // names the zone the time was taken in.
    const QString date = locale.toString(created.date(), QLocale::LongFormat);
    const QString time = locale.toString(created, locale.timeFormat(QLocale::LongFormat));
    return QStringLiteral("Quendal log file. Created ") + date + QStringLiteral(", at ") + time +
           QStringLiteral("\n\n\n***************\n\n");
}

} // namespace quendal::app
