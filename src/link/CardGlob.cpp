#include "CardGlob.h"

#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <QByteArray>
#include <QThread>

namespace card::CardGlob {

namespace {
QString g_statusCell;
QString g_rawChat;

QString decode(const char *bytes)
{
    return bytes ? fromCp1252(bytes, qstrlen(bytes)) : QString();
}
} // namespace

void WADAPI_CALL statusCallback(const char *status)
{
    // "6", " 6", "06", "6.0" and "6 busy" all store "6"; a number too large
    // to read counts as no number.
    g_statusCell = statusText(value(decode(status)).value_or(0));
}

void WADAPI_CALL eventCallback(const char *, long, const char *)
{
    // The program has no use for the library's events.
}

void WADAPI_CALL textCallback(const char *text)
{
    g_rawChat = decode(text);
}

const QString &statusCell() { return g_statusCell; }
const QString &rawChat() { return g_rawChat; }

void open(Link &link)
{
    link.initDDE(kAppTitle, &statusCallback, &eventCallback, &textCallback);
    link.registerTitle(kAppTitle);
}

void close(Link &link)
{
    link.unregisterTitle(kAppTitle);
    link.kill();
}

const QString &fetchChat(Link &link)
{
    link.getAllText(kAppTitle);
    return g_rawChat;
}

bool communicate(Link &link, long mode, const QString &name, const QString &text)
{
    if (!link.available())
        return false;
    QString workName = name;
    QString workText = text;
    for (int attempt = 1; attempt <= kMaxSendAttempts; ++attempt) {
        if (attempt > 1)
            QThread::msleep(kRetryPauseMs);
        // Fresh writable copies each time: the library may write into them.
        QByteArray nameBytes = toCp1252(workName);
        QByteArray textBytes = toCp1252(workText);
        link.communicate(kAppTitle, mode, nameBytes.data(), textBytes.data());
        workName = decode(nameBytes.constData());
        workText = decode(textBytes.constData());
        if (g_statusCell != kBusyStatus)
            return true;
    }
    return false;
}

} // namespace card::CardGlob
