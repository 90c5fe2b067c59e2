// Windows-1252, the code page of the chat link and of both files.
// Every byte decodes and encodes back to itself, so no chat byte is lost:
// the five bytes the code page leaves undefined map to U+0081, U+008D,
// U+008F, U+0090 and U+009D, as Windows itself maps them.
#pragma once

#include <QByteArray>
#include <QString>

namespace card {

QString fromCp1252(const char *bytes, qsizetype size);
QString fromCp1252(const QByteArray &bytes);
// A character outside the code page is written as '?'.
QByteArray toCp1252(QStringView text);
// The same, appended to out (which may have room reserved beyond it).
void appendCp1252(QByteArray &out, QStringView text);

} // namespace card
