// Where the tests find their fixtures and the practice link library. The
// paths are made absolute as the program starts, before a test moves the
// working folder: on Windows a path without a drive letter means "on the
// current drive", and a temporary folder may be on another one.
#pragma once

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

} // namespace card::test
