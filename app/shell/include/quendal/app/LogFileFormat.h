#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>
#include <string_view>

namespace quendal::app {

inline constexpr std::string_view kDefaultLogFileName = "Quendal Log File";

// The one file type the log is saved as.
struct TextFileType {
    std::string_view name;
    std::string_view mimeType;
    std::array<std::string_view, 17> extensions;
};

inline constexpr TextFileType kTextFileType{
    "Text",
    "text/plain",
    {".asc", ".ascii", ".bas", ".c", ".class", ".cp", ".cpp", ".h", ".hp", ".hpp", ".i3", ".java",
     ".m2", ".m3", ".mak", ".text", ".txt"},
};

// The save dialog's filter: "Text (*.asc *.ascii ... *.txt)".
QString textFileFilter();

// What a log file starts with: the title line with the creation date and time in the
// locale's long formats, two empty lines, a rule of 15 asterisks and one empty line.
// Lines end in "\n"; the file is written in text mode, which gives the platform's line end.
QString logFileHeader(const QDateTime& created, const QLocale& locale);

} // namespace quendal::app
