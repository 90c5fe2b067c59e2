// A scripted stand-in for the chat link library that records every call.
#pragma once

#include "link/Link.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace card::test {

struct SentMessage {
    long mode;
    QByteArray name;
    QByteArray text;
};

class RecordingLink : public card::Link {
public:
    bool isAvailable = true;
    QStringList calls;                  // entry point names, in call order
    std::optional<QByteArray> chatText; // delivered by getAllText when set
    std::deque<QByteArray> statuses;    // one per communicate; none left: no callback
    QList<SentMessage> sent;
    // Runs inside communicate, after recording, with the writable buffers.
    std::function<void(char *name, char *text)> onCommunicate;

    StatusCallback status = nullptr;
    EventCallback event = nullptr;
    TextCallback text = nullptr;

    bool available() const override { return isAvailable; }
    void initDDE(const char *, StatusCallback s, EventCallback e, TextCallback t) override
    {
        calls << QStringLiteral("InitDDE");
        status = s;
        event = e;
        text = t;
    }
    void registerTitle(const char *) override { calls << QStringLiteral("DapiRegister"); }
    void getAllText(const char *) override
    {
        calls << QStringLiteral("DapiGetAllText");
        if (chatText && text)
            text(chatText->constData());
    }
    void communicate(const char *, long mode, char *name, char *txt) override
    {
        calls << QStringLiteral("DapiCommunicate");
        sent.append({mode, QByteArray(name), QByteArray(txt)});
        if (onCommunicate)
            onCommunicate(name, txt);
        if (!statuses.empty() && status) {
            const QByteArray s = statuses.front();
            statuses.pop_front();
            status(s.constData());
        }
    }
    void unregisterTitle(const char *) override { calls << QStringLiteral("DapiUnregister"); }
    void kill() override { calls << QStringLiteral("KillDDE"); }
};

} // namespace card::test
