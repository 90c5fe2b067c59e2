/*
 * Puts a bet's state into words and appends a line of text to the record for each try passed to
 * append(). The list's words and the record's last column both come from betStateWord(), so they
 * agree. append() reports failure by returning false and leaves the reason in error_, which a
 * later success does not clear.
 */
#include "BetRecord.h"

#include <QFile>

namespace card {

QString betStateWord(BetState state)
{
    switch (state) {
    case BetState::Sent:
        return QStringLiteral("sent");
    case BetState::Unanswered:
        return QStringLiteral("unanswered");
    case BetState::NotSent:
        return QStringLiteral("not sent");
    case BetState::Waiting:
        break;
    }
    return QStringLiteral("waiting");
}

QString betStateDescription(const Bet &bet)
{
    // Built before the state is looked at; for a bet never tried, the host is empty and the time
    // invalid, and the text goes unused.
    const QString to = QStringLiteral("%1 at %2").arg(bet.host, bet.triedAt.toString(QStringLiteral("HH:mm:ss")));
    switch (bet.state) {
    case BetState::Sent:
        return QStringLiteral("sent to %1").arg(to);
    case BetState::Unanswered:
        return QStringLiteral("unanswered: the chat link did not say whether it went to %1").arg(to);
    case BetState::NotSent:
        return QStringLiteral("not sent: tried for %1").arg(to);
    case BetState::Waiting:
        break;
    }
    return QStringLiteral("waiting: not sent yet");
}

QString betRecordLine(const QDateTime &when, const QString &host, const QString &line, BetState state)
{
    QString oneLineHost = host;
    for (QChar &c : oneLineHost) {
        // Replaced one for one, so "\r\n" becomes two spaces.
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return QStringList{when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), oneLineHost, line, betStateWord(state)}
        .join(u'\t');
}

BetRecord::BetRecord(const QDir &workFolder) : path_(workFolder.filePath(QString::fromLatin1(kBetRecordFile))) {}

bool BetRecord::append(const QDateTime &when, const QString &host, const QString &line, BetState state)
{
    // Opened for each line, so nothing is held between tries. The line end
    // is written with the line rather than by Text mode, which may split
    // the write; on Windows it is the one the system's own editor expects.
#ifdef Q_OS_WIN
    const QString lineEnd = QStringLiteral("\r\n");
#else
    const QString lineEnd = QStringLiteral("\n");
#endif
    QFile file(path_);
    // Append creates a missing file, but not a missing folder.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        error_ = file.errorString();
        return false;
    }
    const QByteArray bytes = (betRecordLine(when, host, line, state) + lineEnd).toUtf8();
    // Compared in UTF-8 bytes, not characters; a short count fails like -1, though part of the
    // line may already be written.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        error_ = file.errorString();
        return false;
    }
    return true;
}

} // namespace card
