#include "BetRecord.h"

#include "link/ChatLink.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace card {

namespace {

// Writes bytes at the end of the file at path, creating it if need be, by
// one handle opened for appending only: the system puts each write at the
// end as it stands at that moment. (A plain append finds the end first and
// then writes there, so two writers can land on the same spot.)
bool appendAtTheEnd(const QString &path, const QByteArray &bytes, QString &error)
{
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end.
    HANDLE file = CreateFileW(native.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = qt_error_string(int(GetLastError()));
        return false;
    }
    // Cards that append take turns as well, by a lock on one byte far past
    // any record: where the file system does not keep appends whole (a
    // network share, Wine), one line still never lands inside another.
    OVERLAPPED turn{};
    turn.Offset = 0xFFFFFFFEu;
    turn.OffsetHigh = 0x7FFFFFFFu;
    const bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn);
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.constData(), DWORD(bytes.size()), &written, nullptr)
                    && written == DWORD(bytes.size());
    if (!ok)
        error = qt_error_string(int(GetLastError()));
    if (locked)
        UnlockFileEx(file, 0, 1, 0, &turn);
    CloseHandle(file);
    return ok;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = qt_error_string(errno);
        return false;
    }
    const char *at = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = qt_error_string(errno);
            ::close(fd);
            return false;
        }
        at += n;
        left -= std::size_t(n);
    }
    if (::close(fd) != 0) {
        error = qt_error_string(errno);
        return false;
    }
    return true;
#endif
}

// Each try stays one line of four tab-separated fields, and the text as
// typed can still be read back from it.
QString escapedField(const QString &text)
{
    QString field;
    field.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            field += QLatin1String("\\\\");
            break;
        case u'\t':
            field += QLatin1String("\\t");
            break;
        case u'\r':
            field += QLatin1String("\\r");
            break;
        case u'\n':
            field += QLatin1String("\\n");
            break;
        default:
            field += c;
        }
    }
    return field;
}

} // namespace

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

QString betRecordOutcome(BetState state, const QString &status)
{
    if (state == BetState::Sent && !status.isEmpty() && status != ChatLink::kCleanStatus)
        return QStringLiteral("status ") + escapedField(status);
    return betStateWord(state);
}

QString betRecordLine(const QDateTime &when, const QString &host, const QString &line, BetState state,
                      const QString &status)
{
    return QStringList{when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), escapedField(host), escapedField(line),
                       betRecordOutcome(state, status)}
        .join(u'\t');
}

BetRecord::BetRecord(const QDir &workFolder) : path_(workFolder.filePath(QString::fromLatin1(kBetRecordFile))) {}

bool BetRecord::append(const QDateTime &when, const QString &host, const QString &line, BetState state,
                       const QString &status)
{
    // Opened for each line, so nothing is held between tries. The line end
    // is written with the line rather than by Text mode, which may split
    // the write; on Windows it is the one the system's own editor expects.
#ifdef Q_OS_WIN
    const QString lineEnd = QStringLiteral("\r\n");
#else
    const QString lineEnd = QStringLiteral("\n");
#endif
    return appendAtTheEnd(path_, (betRecordLine(when, host, line, state, status) + lineEnd).toUtf8(), error_);
}

} // namespace card
