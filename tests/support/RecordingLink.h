// A scripted stand-in for the chat link library that records every call.
#pragma once

#include "link/LinkLibrary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>

namespace card::test {

struct SentMessage {
    long mode;
    QByteArray name;
    QByteArray text;
};

class RecordingLink : public card::LinkLibrary {
public:
    bool isAvailable = true;
    QStringList calls;                  // entry point names, in call order
    QList<QByteArray> titles;           // the title each call was given, in call order
    std::optional<QByteArray> chatText; // delivered by getAllText when set
    // Runs inside getAllText, after recording and before delivering: a test
    // that lets the chat grow from fetch to fetch changes chatText here.
    std::function<void()> onGetAllText;
    std::deque<QByteArray> statuses;    // one per communicate; none left: thenStatus
    std::optional<QByteArray> thenStatus; // every communicate's once statuses are out; unset: no callback
    QList<SentMessage> sent;
    // Runs inside communicate, after recording, with the writable buffers.
    std::function<void(char *name, char *text)> onCommunicate;
    // Writes over each title after recording it, as a library may.
    bool scribbleOnTitle = false;

    StatusCallback status = nullptr;
    EventCallback event = nullptr;
    TextCallback text = nullptr;

    bool available() const override { return isAvailable; }
    void initDDE(char *title, StatusCallback s, EventCallback e, TextCallback t) override
    {
        record("InitDDE", title);
        status = s;
        event = e;
        text = t;
    }
    void registerTitle(char *title) override { record("DapiRegister", title); }
    void getAllText(char *title) override
    {
        record("DapiGetAllText", title);
        if (onGetAllText)
            onGetAllText();
        if (chatText && text)
            text(chatText->constData());
    }
    void communicate(char *title, long mode, char *name, char *txt) override
    {
        record("DapiCommunicate", title);
        sent.append({mode, QByteArray(name), QByteArray(txt)});
        if (onCommunicate)
            onCommunicate(name, txt);
        if (!statuses.empty() && status) {
            const QByteArray s = statuses.front();
            statuses.pop_front();
            status(s.constData());
        } else if (thenStatus && status) {
            status(thenStatus->constData());
        }
    }
    // The text of every message tried, in order.
    QStringList sentTexts() const
    {
        QStringList texts;
        for (const SentMessage &m : sent)
            texts << QString::fromLatin1(m.text);
        return texts;
    }

    void unregisterTitle(char *title) override { record("DapiUnregister", title); }
    void kill() override { calls << QStringLiteral("KillDDE"); }

private:
    void record(const char *call, char *title)
    {
        calls << QString::fromLatin1(call);
        titles << QByteArray(title);
        if (scribbleOnTitle)
            std::memset(title, 'X', std::strlen(title));
    }
};

} // namespace card::test
