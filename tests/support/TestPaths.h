// Where the tests find their fixtures and the practice link library. The
// paths are made absolute once, as the program starts, so that nothing
// depends on the working folder later: on Windows a path without a drive
// letter means "on the current drive", which is not always theirs.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace card::test {

inline const QString kFixturesDir = QFileInfo(QStringLiteral(CARD_FIXTURES)).absoluteFilePath();
inline const QString kBinDir = QFileInfo(QStringLiteral(CARD_BIN_DIR)).absoluteFilePath();
inline const QString kPracticeLibrary = QFileInfo(QStringLiteral(CARD_PRACTICE_LIBRARY)).absoluteFilePath();

inline QString fixturePath(const QString &relative)
{
    return kFixturesDir + u'/' + relative;
}

// A file's bytes; empty when it cannot be read, which the test's own
// comparison then shows.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A chat as the host wrote it, from the race fixtures. A missing one ends
// the run: the test would check nothing.
inline QByteArray raceFixture(const QString &name)
{
    QFile file(fixturePath(QStringLiteral("race/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

} // namespace card::test
