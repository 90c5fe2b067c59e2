#include "CardFolders.h"

#include "Preferences.h"
#include "betting/BetRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace card {

CardFiles placeCardFiles(const FolderFacts &facts)
{
    CardFiles files;
    files.workFolder = facts.workFolder;
    files.dataFolder = facts.perUser;
    const QString marker = QDir(facts.cardFolder).filePath(QString::fromLatin1(kPortableMarkerFile));
    if (!facts.named && !facts.cardFolder.isEmpty() && facts.exists(marker)) {
        if (facts.writable(facts.cardFolder)) {
            files.portable = true;
            files.dataFolder = facts.cardFolder;
        } else {
            files.portableRefused = true;
        }
    }
    files.dataWritable = facts.writable(files.dataFolder);
    files.workWritable = QDir(files.workFolder) == QDir(files.dataFolder) ? files.dataWritable
                                                                          : facts.writable(files.workFolder);
    const QString ownPreferences = QDir(files.dataFolder).filePath(QString::fromLatin1(kPreferencesFile));
    const QString olderPreferences = QDir(files.workFolder).filePath(QString::fromLatin1(kPreferencesFile));
    if (QDir(files.workFolder) != QDir(files.dataFolder) && !facts.exists(ownPreferences)
        && facts.exists(olderPreferences))
        files.olderPreferences = olderPreferences;
    return files;
}

FolderFacts systemFolderFacts(const QString &perUser)
{
    FolderFacts facts;
    facts.named = !perUser.isEmpty();
    facts.perUser = facts.named ? QFileInfo(perUser).absoluteFilePath()
                                : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    facts.cardFolder = QCoreApplication::applicationDirPath();
    facts.workFolder = QDir::currentPath();
    facts.writable = folderTakesFiles;
    facts.exists = [](const QString &file) { return QFileInfo(file).isFile(); };
    return facts;
}

bool folderTakesFiles(const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QDir dir(folder);
    // A file made and gone again: the folder takes new files, as the
    // settings' atomic replacement needs.
    QTemporaryFile probe(dir.filePath(QStringLiteral("RaceCardProbe-XXXXXX.tmp")));
    if (!probe.open())
        return false;
    probe.close();
    // The record is appended to: opened so, with nothing written. The
    // preferences file is replaced whole, which the probe covered, unless
    // the file itself is read-only.
    const QString record = dir.filePath(QString::fromLatin1(kBetRecordFile));
    if (QFileInfo::exists(record)) {
        QFile file(record);
        if (!QFileInfo(record).isFile() || !file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
    }
    const QFileInfo preferences(dir.filePath(QString::fromLatin1(kPreferencesFile)));
    return !preferences.exists() || (preferences.isFile() && preferences.isWritable());
}

QString optionValue(const QStringList &arguments, const QString &name, bool *found)
{
    if (found)
        *found = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == name) {
            if (found)
                *found = true;
            return i + 1 < arguments.size() ? arguments[i + 1] : QString();
        }
        if (arguments[i].startsWith(name + u'=')) {
            if (found)
                *found = true;
            return arguments[i].mid(name.size() + 1);
        }
    }
    return {};
}

} // namespace card
