// The race read from the chat line by line, the plain way, as a reference
// for RaceReader: the reader searches the chat's bytes and keeps its place
// by offsets to stay fast, and this gives the same answers with none of
// that. Shared by the race reader's tests and the fuzz targets. Slow on
// purpose: every step is a loop over whole lines that anyone can check by
// eye against the rules it spells out.
#pragma once

#include "race/Markers.h"
#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace card::test {

// The chat lines in the link's bytes, as reading the scratch file back gives
// them: a line ends at CR or CR LF, a lone LF stays inside it, and lines
// that are empty or only spaces go.
inline QStringList modelChatLines(const QByteArray &chat)
{
    const QString text = card::fromCp1252(chat + "\r\n");
    QStringList lines;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = text.indexOf(u'\r', start); // never -1: the text ends in CR LF
        const QString line = text.mid(start, end - start);
        if (!card::trim(line).isEmpty())
            lines << line;
        start = end + 1;
        if (start < text.size() && text.at(start) == u'\n')
            ++start;
    }
    return lines;
}

// A line the speaker speaks: trimmed, it starts with the name and a colon.
inline bool modelSpokenBy(const QString &line, const QString &speaker)
{
    return card::trim(line).startsWith(speaker + u':');
}

// The name before marker in line: the text up to two characters before the
// marker, trimmed. None when the marker is missing or leaves no room for
// ": " before it, and none for a player quoting the host, whose "name"
// holds the ": " after the player's own.
inline std::optional<QString> modelSpeaker(const QString &line, const QString &marker)
{
    const qsizetype at = line.indexOf(marker); // 0-based
    if (at < 2)
        return std::nullopt;
    const QString name = card::trim(line.left(at - 2));
    if (name.contains(QLatin1String(": ")))
        return std::nullopt;
    return name;
}

// The host detection names with no host known: the experts line, then the
// ready line, then the banner, each found overriding the one before; of
// each, the last line that names someone. Empty when none does.
inline QString modelDetectedHost(const QStringList &lines)
{
    QString host;
    for (const QString &marker : {card::expertsMarker(), card::readyMarker(), card::hostBannerMarker()}) {
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (const std::optional<QString> name = modelSpeaker(lines[i], marker)) {
                host = *name;
                break;
            }
        }
    }
    return host;
}

// The marker line another speaker posts against host: its banner, else its
// ready line, else its experts line, naming someone other than host. A line
// host speaks, or one whose marker names host, offers nothing.
struct ModelOffer {
    QString speaker;
    int marker = 0; // 0 banner, 1 ready, 2 experts
    QString line;
};
inline std::optional<ModelOffer> modelOfferIn(const QString &line, const QString &host)
{
    if (modelSpokenBy(line, host))
        return std::nullopt;
    const QString markers[] = {card::hostBannerMarker(), card::readyMarker(), card::expertsMarker()};
    for (int kind = 0; kind < 3; ++kind) {
        const qsizetype at = line.indexOf(markers[kind]);
        if (at < 2)
            continue;
        const QString name = card::trim(line.left(at - 2));
        if (name == host)
            return std::nullopt;
        if (!name.isEmpty() && !name.contains(QLatin1String(": ")))
            return ModelOffer{name, kind, line};
    }
    return std::nullopt;
}

// The host's runner line that a chat line carries: spoken by host, no
// background line, a no-break space after the colon; kept without the
// name and the three characters after it (the colon, a space and the
// no-break space, as the host writes them), trimmed.
inline std::optional<QString> modelRunnerLine(const QString &line, const QString &host)
{
    const QString p = card::trim(line);
    if (!p.startsWith(host + u':') || p.contains(QLatin1String("Background for Horse Number")))
        return std::nullopt;
    const QString rest = p.mid(host.size()); // from the colon
    if (!rest.contains(QChar(0x00A0)))
        return std::nullopt;
    return card::trim(rest.mid(3));
}

// The race on the card after each click, read the plain way.
struct RaceModel {
    QString resume = card::expertsMarker(); // the line the next read goes on after
    QStringList afterResume;                // and the lines that followed it then
    QStringList runnerLines;                // the race's, in chat order
    QString raceHost;                       // whose race it is
    bool ready = false;                     // the host's ready line read for this race
    bool closed = false;                    // the next runner line starts a new race
    std::optional<ModelOffer> offer;        // of the last click
    QStringList offered;                    // the latest lines offered

    void startRace()
    {
        runnerLines.clear();
        ready = closed = false;
    }

    // Where the last read ended in lines: just after the last line that is
    // the resume marker and that the lines after it then still follow; -1
    // when the card has lost its place.
    qsizetype lastReadEnded(const QStringList &lines) const
    {
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (lines[i] == resume && lines.mid(i + 1, afterResume.size()) == afterResume)
                return i + 1;
        }
        return -1;
    }

    // One "Get Runners" click on the chat lines with the host field's text;
    // returns the host the field shows after it.
    QString click(const QStringList &lines, const QString &hostField)
    {
        offer.reset();
        const QString host = hostField.isEmpty() ? modelDetectedHost(lines) : hostField;
        if (host.isEmpty())
            return host;
        const qsizetype ended = lastReadEnded(lines);
        if (!hostField.isEmpty())
            findOffer(lines, ended, host);
        const bool sameHost = host == raceHost;
        if (!sameHost) {
            raceHost = host;
            startRace();
        }
        // A read starts after the host's last experts line, else where the
        // last read of the same host's race ended, else at the top.
        qsizetype from = -1;
        qsizetype reread = 0;
        QString before;
        for (qsizetype i = lines.size() - 1; i >= 0 && from < 0; --i) {
            if (lines[i].contains(card::expertsMarker()) && modelSpokenBy(lines[i], host)) {
                startRace();
                from = i + 1;
                before = lines[i];
            }
        }
        if (from < 0 && sameHost && ended >= 0) {
            from = ended;
            reread = afterResume.size();
            before = resume;
        }
        if (from < 0) {
            closed = true;
            ready = false;
            from = 0;
        }
        const QStringList read = lines.mid(from);
        for (const QString &line : read.mid(reread)) {
            if (!modelSpokenBy(line, host))
                continue;
            if (line.contains(card::readyMarker())) {
                ready = closed = true;
            } else if (line.contains(card::hostBannerMarker())) {
                closed = true;
                ready = false;
            } else if (const std::optional<QString> runner = modelRunnerLine(line, host)) {
                if (closed)
                    startRace();
                runnerLines << *runner;
            }
        }
        // The next read goes on after the third line from the end of this
        // one; a read that went on from the last and found nothing new
        // leaves the place where it was.
        const bool nothingNew = reread > 0 && read.size() == reread;
        if (!nothingNew && !read.isEmpty()) {
            const qsizetype marker = std::max<qsizetype>(read.size() - 3, 0);
            resume = read[marker];
            afterResume = read.mid(marker + 1);
        } else if (!nothingNew && !before.isNull()) {
            resume = before;
            afterResume.clear();
        }
        return host;
    }

    // The newest marker line another speaker posted since the last read; with
    // the place lost, every line is new but those offered already.
    void findOffer(const QStringList &lines, qsizetype ended, const QString &host)
    {
        const QStringList fresh = ended >= 0 ? QStringList(lines.mid(ended + afterResume.size())) : lines;
        for (const QString &line : fresh) {
            const std::optional<ModelOffer> found = modelOfferIn(line, host);
            if (!found || (ended < 0 && offered.contains(line)))
                continue;
            offer = found;
            if (!offered.contains(line))
                offered << line;
            if (offered.size() > 32)
                offered.removeFirst();
        }
    }
};

} // namespace card::test
