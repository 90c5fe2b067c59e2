// What the chat benchmarks read: an evening in a race room made up line by
// line, and a link library that hands it to the text callback.
#pragma once

#include "link/LinkLibrary.h"
#include "race/Markers.h"
#include "text/Cp1252.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

namespace card::bench {

inline const QString NB = QStringLiteral("\u00a0");

// An evening in a race room: the host's meetings one after another, with
// the players talking and betting between the host's lines.
class ChatMaker {
public:
    explicit ChatMaker(bool withHost) : withHost_(withHost) {}

    QByteArray make(int lineCount)
    {
        while (lines_ < lineCount)
            withHost_ ? meeting() : chatter(20);
        return toCp1252(text_);
    }

    // Then the next race's card, the host still listing its runners.
    QByteArray andListing(int runners)
    {
        opening();
        for (int n = 1; n <= runners; ++n)
            runner(n);
        return toCp1252(text_);
    }

private:
    void add(const QString &line)
    {
        text_ += line;
        text_ += QLatin1String("\r\n");
        ++lines_;
    }
    void host(const QString &text) { add("Tote: " + text); }
    void chatter(int count)
    {
        static const char *const names[] = {"Ann", "Bob", "Totem", "Maribel", "Old Joe", "Zed"};
        static const char *const says[] = {
            "evening all, who is running tonight?", "100 on the grey for me please",
            "that last race was fixed, I tell you", "brb, the kettle is on",
            "has anyone seen the results board from the second race?",
            "Tote: are you taking bets on the next one yet?",
        };
        for (int i = 0; i < count; ++i)
            add(QString::fromLatin1(names[random_.bounded(6)]) + ": "
                + QString::fromLatin1(says[random_.bounded(6)]));
    }
    void opening()
    {
        host(hostBannerMarker());
        host(QStringLiteral("Race %1 at Corvenna Downs, one mile on good ground").arg(++race_));
        chatter(10);
        host(expertsMarker());
    }
    void meeting()
    {
        opening();
        for (int n = 1, runners = 8 + random_.bounded(5); n <= runners; ++n)
            runner(n);
        host(readyMarker());
        chatter(40);
    }
    void runner(int n)
    {
        host(NB + QStringLiteral("Horse #%1. Runner Number %1: a fine stayer who likes soft ground").arg(n));
        host(NB + QStringLiteral("Background for Horse Number %1: bred on the moor, by Dobbin out of Daisy").arg(n));
        host(NB + QStringLiteral("Trained by Mrs Hay, ridden by Jo Small, carrying nine stone two"));
        host(NB + QStringLiteral("FormGuide: %1-%2-%3").arg(n % 4 + 1).arg(n % 3 + 1).arg(n % 5 + 1));
    }

    bool withHost_;
    QString text_;
    int lines_ = 0;
    int race_ = 0;
    QRandomGenerator random_{7};
};

// Hands the chat to the text callback during DapiGetAllText, as a link
// library does.
class ChatLibrary : public LinkLibrary {
public:
    explicit ChatLibrary(const QByteArray &chat) : chat_(chat) {}
    bool available() const override { return true; }
    void initDDE(char *, StatusCallback, EventCallback, TextCallback t) override { text_ = t; }
    void registerTitle(char *) override {}
    void getAllText(char *) override
    {
        ++requests;
        text_(chat_.constData());
    }
    void communicate(char *, long, char *, char *) override {}
    void unregisterTitle(char *) override {}
    void kill() override {}

    int requests = 0;

private:
    QByteArray chat_;
    TextCallback text_ = nullptr;
};

} // namespace card::bench
