// What the host was handed, as a test reads it back: the practice library's
// log of every try, and a message tried again and again counted once.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace card::test {

// The lines, a repeat of the line before left out.
inline QStringList collapseRepeats(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        if (out.isEmpty() || out.last() != line)
            out << line;
    }
    return out;
}

// Every try the practice library logged (WADAPI_ESP_LOG), one
// "mode<Tab>name<Tab>text" a line; empty when there is no log.
inline QStringList espLog(const QString &path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace card::test
