// An evening in the room, read one window at a time.
//
// The input is a script: the host, other players and impostors post chat
// lines (runner lines, form guides, the banner, the call for bets, the
// experts line, a player quoting the host, plain talk); the chat scrolls;
// and now and then the player clicks "Get Runners" on the last lines the
// chat window shows, of a length the input picks, or takes an offered host,
// types one or clears the field. Every read goes through RaceReader and
// through the plain reading (tests/support/RaceModel.h), which must agree
// on the host, the race's runner lines, where the next read goes on, the
// host's readiness and the offer. Besides, whatever the model says:
//   - a runner read stays with its details until the race ends: while the
//     host has posted no banner, ready or experts line since the race began
//     and the card still finds its place, every runner line it held is
//     still held, and every slot filled stays filled;
//   - no two races mix: every runner line on the card carries the tag of
//     one race of the host on the card (the script tags each line it posts
//     with its speaker and that speaker's race);
//   - no marker line from anyone but the known host changes the host or the
//     race: a host in the field stays whoever posts, and lines of other
//     speakers never join the race;
//   - nothing grows without bound: the race holds no more runner lines than
//     the host posted in it, and the resume marker is a line of the chat.
// The card finds where its last read ended by that read's third line from
// the end and the two after it. Once the evening has said those three lines
// twice (a busy stretch that repeats itself), it cannot know which is its
// place: from then on in that evening only the plain reading is checked.
#include "FuzzSupport.h"
#include "support/RaceModel.h"

#include "race/Markers.h"
#include "race/RaceReader.h"
#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QHash>
#include <QRegularExpression>

#include <cstdint>
#include <optional>

using namespace card;
using fuzz::require;

namespace {

// The host, two players whose names could be taken for it, and one who
// speaks plainly.
const QString kSpeakers[] = {QStringLiteral("Tote"), QStringLiteral("Totem"), QStringLiteral("Ann"),
                             QStringLiteral("Bo Dice")};
constexpr int kSpeakerCount = 4;
// What the chat client keeps; older lines are gone from every window.
constexpr qsizetype kChatKept = 120;

struct Evening {
    QStringList chat;                 // the room's lines, oldest first
    QStringList history;              // every line of the evening, scrolled away or not
    QHash<QString, int> race;         // each speaker's race, counted by its markers
    QHash<QString, qsizetype> posted; // runner lines posted under each race's tag
    // The host on the card posted a marker line since the last read of it.
    bool hostMarkerSince = false;
    QString lastHost; // the host of the last read that named one: the race on the card is that host's
    bool placeRepeated = false; // a read's place in the chat showed twice

    QString tag(const QString &speaker) const
    {
        return QStringLiteral("[%1#%2]").arg(speaker).arg(race.value(speaker));
    }
    void post(const QString &line)
    {
        history << line;
        chat << line;
        if (chat.size() > kChatKept)
            chat.removeFirst();
    }
};

void postLine(Evening &evening, FuzzedDataProvider &in, const QString &hostField, const QString &raceHost)
{
    const QString &speaker = kSpeakers[in.ConsumeIntegralInRange(0, kSpeakerCount - 1)];
    const int runner = in.ConsumeIntegralInRange(0, 22);
    const QString nb(QChar(0x00A0));
    const auto marker = [&](const QString &text) {
        evening.race[speaker] += 1;
        if (speaker == hostField || speaker == raceHost)
            evening.hostMarkerSince = true;
        return speaker + QStringLiteral(": ") + text;
    };
    const auto runnerLine = [&](const QString &text) {
        evening.posted[evening.tag(speaker)] += 1;
        return speaker + QStringLiteral(": ") + nb + text + u' ' + evening.tag(speaker);
    };
    QString line;
    switch (in.ConsumeIntegralInRange(0, 10)) {
    case 0: line = marker(hostBannerMarker()); break;
    case 1: line = marker(readyMarker()); break;
    case 2: line = marker(expertsMarker()); break;
    case 3: line = runnerLine(QStringLiteral("Horse #%1. Horse%1: a stayer").arg(runner)); break;
    case 4: line = runnerLine(QStringLiteral("Runner #%1. Dog%1: quick").arg(runner)); break;
    case 5: line = runnerLine(QStringLiteral("FormGuide: %1-2-1").arg(runner)); break;
    // Quoting the host's marker lines: no one's marker line but the
    // speaker's own, if the speaker is the host on the card.
    case 6: line = marker(QStringLiteral("Tote: ") + hostBannerMarker()); break;
    case 7: line = marker(QStringLiteral("Tote: ") + expertsMarker()); break;
    case 8: line = speaker + QStringLiteral(": Background for Horse Number ") + nb + QString::number(runner); break;
    case 9: line = speaker + QStringLiteral(": Horse #%1 is mine").arg(runner); break;
    default: {
        // Talk, with nothing in it that would make it a runner or marker
        // line, or more than one line.
        QString talk = QString::fromStdString(in.ConsumeRandomLengthString(40));
        static const QRegularExpression special(QStringLiteral("[\\r\\x{a0}\\x{a1}\\x{a5}*]"));
        talk.remove(special);
        line = speaker + QStringLiteral(": ") + talk;
        break;
    }
    }
    evening.post(line);
}

void read(RaceReader &reader, test::RaceModel &model, Evening &evening, QString &hostField, qsizetype window,
          bool crOnly)
{
    const QStringList shown = evening.chat.mid(std::max<qsizetype>(evening.chat.size() - window, 0));
    const QString text = shown.join(crOnly ? QStringLiteral("\r") : QStringLiteral("\r\n"));
    const QByteArray bytes = toCp1252(text);
    const QStringList lines = test::modelChatLines(bytes);

    const QString hostBefore = hostField;
    const QStringList heldBefore = reader.runnerLines();
    const RunnerSlots slotsBefore = reader.slots();
    const QString resumeBefore = reader.resumeMarker();
    const bool placeKept = model.lastReadEnded(lines) >= 0;
    // The card finds its place by three lines; where the evening has said
    // them twice, even if the first have scrolled away, it cannot tell which
    // is its place, and may pass over lines of the race. From then on only
    // the plain reading says what it must do.
    qsizetype places = 0;
    const QStringList &all = evening.history;
    for (qsizetype i = 0; i < all.size() && places < 2; ++i)
        places += all[i] == model.resume && all.mid(i + 1, model.afterResume.size()) == model.afterResume;
    evening.placeRepeated = evening.placeRepeated || places > 1;
    // The race ends at the host's banner or ready line, read now or before.
    const bool sameRace = !evening.hostMarkerSince && !model.closed && placeKept && !hostBefore.isEmpty()
        && hostBefore == model.raceHost;

    hostField = reader.getRunners(bytes, hostField);
    const QString expected = model.click(lines, hostBefore);
    // A read with no host reads nothing: what the host did waits for the next.
    if (!hostField.isEmpty()) {
        evening.hostMarkerSince = false;
        evening.lastHost = hostField;
    }

    require(hostField == expected, "the host is the one the plain reading names",
            [&] { return fuzz::quoted(hostField) + " against " + fuzz::quoted(expected); });
    require(hostBefore.isEmpty() || hostField == hostBefore, "a known host stays, whoever posts a marker line");
    require(reader.runnerLines() == model.runnerLines, "the race holds what the plain reading holds", [&] {
        return QStringLiteral("%1 runner lines, %2 read plainly").arg(reader.runnerLines().size()).arg(model.runnerLines.size());
    });
    require(reader.resumeMarker() == model.resume, "the next read goes on where the plain reading does",
            reader.resumeMarker());
    require(reader.hostReady() == model.ready, "the host is ready as the plain reading says");
    require(reader.offer().has_value() == model.offer.has_value()
                && (!model.offer || (reader.offer()->line == model.offer->line
                                     && reader.offer()->speaker == model.offer->speaker)),
            "the offer is the plain reading's");

    if (evening.placeRepeated)
        return;
    if (sameRace && hostField == hostBefore) {
        for (const QString &line : heldBefore)
            require(reader.runnerLines().contains(line), "a runner read stays until its race ends",
                    [&] { return fuzz::quoted(line); });
        for (int i = 1; i <= kRunnerCount; ++i)
            require(slotsBefore[i].caption.isEmpty() || !reader.slots()[i].caption.isEmpty(),
                    "a filled slot stays filled until its race ends", [&] { return QString::number(i); });
    }
    if (!reader.runnerLines().isEmpty()) {
        // The tag of the race's first line: "[<speaker>#<race>]".
        const QString &first = reader.runnerLines().constFirst();
        const QString tag = first.mid(first.lastIndexOf(u'['));
        require(tag.startsWith(u'[' + evening.lastHost + u'#'), "the race on the card is the host's",
                [&] { return fuzz::quoted(first); });
        for (const QString &line : reader.runnerLines())
            require(line.endsWith(tag), "no two races mix", [&] { return fuzz::quoted(line) + " in the race " + tag; });
        require(reader.runnerLines().size() <= evening.posted.value(tag),
                "the race holds no more lines than the host posted in it");
    }
    require(lines.contains(reader.resumeMarker()) || reader.resumeMarker() == expertsMarker()
                || (hostField.isEmpty() && reader.resumeMarker() == resumeBefore),
            "the resume marker is a line of the chat");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // No scratch file: the folder is not there, and the chat target covers the file.
    static const QString noFolder = fuzz::scratchPath("no-such-folder");
    RaceReader reader{QDir(noFolder)};
    test::RaceModel model;
    Evening evening;
    QString hostField;
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 15)) {
        case 0:
        case 1: {
            const qsizetype window = in.ConsumeIntegralInRange(1, 64);
            read(reader, model, evening, hostField, window, in.ConsumeBool());
            break;
        }
        case 2:
            // The player takes the offered host.
            if (reader.offer())
                hostField = reader.offer()->speaker;
            break;
        case 3:
            hostField = in.ConsumeBool() ? QString() : kSpeakers[in.ConsumeIntegralInRange(0, kSpeakerCount - 1)];
            break;
        case 4:
            // A busy stretch: the same kind of line many times over.
            for (int n = in.ConsumeIntegralInRange(1, 40), k = 0; k < n; ++k)
                evening.post(QStringLiteral("Ann: chat %1").arg(k));
            break;
        default:
            postLine(evening, in, hostField, model.raceHost);
            break;
        }
    }
    read(reader, model, evening, hostField, 64, false);
    return 0;
}
