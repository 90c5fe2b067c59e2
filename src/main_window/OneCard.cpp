#include "OneCard.h"

#include <QDir>

namespace card {

namespace {

QString lockPath(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    return QDir(folder).filePath(QString::fromLatin1(kOneCardLockFile));
}

} // namespace

OneCardLock::OneCardLock(const QString &folder) : lock_(lockPath(folder))
{
    // Never stale by age alone: a card runs all evening. A lock whose
    // process has ended, or whose process id now names another program,
    // is stale all the same.
    lock_.setStaleLockTime(0);
    if (folder.isEmpty())
        return; // no per-user folder to hold it: never a lock in the current folder
    if (lock_.tryLock(0)) {
        outcome_ = Outcome::Alone;
        return;
    }
    if (lock_.error() != QLockFile::LockFailedError)
        return;
    QString host;
    QString application;
    qint64 pid = 0;
    if (lock_.getLockInfo(&pid, &host, &application)) {
        outcome_ = Outcome::AnotherRunning;
        otherProcess_ = pid;
    }
}

} // namespace card
