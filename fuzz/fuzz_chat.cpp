// Raw chat bytes, as the link library could hand them over to the text
// callback, through a whole "Get Runners" click and a click on every slot;
// then a second click on the same chat with a host named, so that the resume
// marker and the race's runner lines get their turn.
//
// The reader searches the chat's bytes with a skip table to stay
// fast; the same answers come from the plain reading of the lines one by
// one (tests/support/RaceModel.h), and every slot and detail shown must
// follow from them.
#include "FuzzSupport.h"
#include "support/RaceModel.h"

#include "link/ChatLink.h"
#include "race/Markers.h"
#include "race/RaceReader.h"
#include "race/RunnerLines.h"
#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

using namespace card;
using fuzz::require;

namespace {

void checkSlots(const RaceReader &reader)
{
    const auto &slots = reader.slots();
    require(slots[0].caption == QLatin1String("Runners"), "the header reads Runners", slots[0].caption);
    for (int i = 1; i <= kRunnerCount; ++i) {
        const RunnerSlot &slot = slots[i];
        const auto where = [&] { return QStringLiteral("slot %1: %2").arg(i).arg(slot.caption); };
        require(slot.opaque == !slot.caption.isEmpty(), "a slot is opaque exactly while it holds a runner", where);
        if (slot.caption.isEmpty())
            continue;
        // '<number>. <name>': the number as number text, the slot its
        // nearest whole number; number text never holds ". ".
        const qsizetype cut = slot.caption.indexOf(QLatin1String(". "));
        require(cut > 0, "a caption starts with its runner's number", slot.caption);
        const QString number = slot.caption.left(cut);
        const std::optional<double> n = value(number);
        require(n && trimmedNumberText(*n) == number, "a caption's number is written as number text", slot.caption);
        require(std::nearbyint(*n) == i, "a runner sits in the slot of its number", where);
        const QString name = slot.caption.mid(cut + 2);
        bool fromTheHost = false;
        for (const QString &line : reader.runnerLines())
            fromTheHost = fromTheHost || (line.contains(name) && (line.contains(QLatin1String("Horse #"))
                                                                  || line.contains(QLatin1String("Runner #"))));
        require(fromTheHost, "a runner comes from one of the host's runner lines", slot.caption);
    }
}

void checkRunnerLines(const RaceReader &reader, const QStringList &lines)
{
    require(reader.runnerLines().size() <= lines.size(), "runner lines are chat lines");
    for (const QString &line : reader.runnerLines())
        require(line == trim(line), "runner lines are trimmed", line);
}

void clickEverySlot(RaceReader &reader)
{
    const QString everything = reader.runnerLines().join(u' ');
    for (int i = -1; i <= kRunnerCount + 1; ++i) {
        const bool filled = i >= 1 && i <= kRunnerCount && !reader.slots()[i].caption.isEmpty();
        const QString caption = filled ? reader.slots()[i].caption : QString();
        const std::optional<RunnerDetails> details = reader.runnerClicked(i);
        require(details.has_value() == filled, "only a filled slot shows details", [&] { return QString::number(i); });
        if (details) {
            require(details->caption == caption, "the details repeat the slot's caption", details->caption);
            require(details->runnerNumber == numberText(i), "the runner field gets the slot's number",
                    details->runnerNumber);
            require(everything.contains(details->description), "the details are the host's own lines",
                    details->description);
        }
        require(reader.slots()[0].caption == QLatin1String("Runners"), "the header reads Runners after a click");
    }
}

// One click. Checks what the click must have done against the plain reading.
void click(RaceReader &reader, test::RaceModel &plain, ChatLink &link, const QStringList &lines, QString &host)
{
    const QString hostBefore = host;
    const QString resumeBefore = reader.resumeMarker();
    const QStringList runnerLinesBefore = reader.runnerLines();
    const auto slotsBefore = reader.slots();

    const std::optional<QByteArray> chat = link.fetchChat();
    require(chat.has_value(), "the text callback's delivery is taken");
    host = reader.getRunners(*chat, host);
    const QString expectedHost = plain.click(lines, hostBefore);

    require(host == expectedHost, "the host is the speaker of the deciding marker line",
            [&] { return QStringLiteral("got %1, before %2").arg(fuzz::quoted(host), fuzz::quoted(hostBefore)); });
    if (host.isEmpty()) {
        require(reader.resumeMarker() == resumeBefore, "with no host the resume marker stays");
        require(reader.runnerLines() == runnerLinesBefore, "with no host the race's runner lines stay");
        for (int i = 1; i <= kRunnerCount; ++i)
            require(reader.slots()[i].caption == slotsBefore[i].caption
                        && reader.slots()[i].opaque == slotsBefore[i].opaque,
                    "with no host the slots keep what they held");
    } else {
        require(reader.runnerLines() == plain.runnerLines, "a click adds what it had not read to the race",
                [&] {
                    return QStringLiteral("%1 runner lines, %2 read plainly, of %3 lines")
                        .arg(reader.runnerLines().size())
                        .arg(plain.runnerLines.size())
                        .arg(lines.size());
                });
        require(reader.resumeMarker() == plain.resume, "the resume marker is the third line from the end",
                reader.resumeMarker());
        require(reader.hostReady() == plain.ready, "the host is ready once its own ready line is read");
    }
    require(reader.offer().has_value() == plain.offer.has_value()
                && (!plain.offer || (reader.offer()->line == plain.offer->line
                                     && reader.offer()->speaker == plain.offer->speaker
                                     && int(reader.offer()->marker) == plain.offer->marker)),
            "the offer is the newest marker line another speaker posted since the last read");
    if (const std::optional<HostOffer> &offer = reader.offer()) {
        require(!hostBefore.isEmpty(), "only a host known before the read is offered another");
        require(lines.contains(offer->line), "an offer is one of the chat's lines", offer->line);
        require(!offer->speaker.isEmpty() && offer->speaker != host && !spokenBy(trim(offer->line), host),
                "an offer names a speaker other than the host", offer->speaker);
    }
    checkRunnerLines(reader, lines);
    checkSlots(reader);
    clickEverySlot(reader);
}

// Hands the input to the text callback during DapiGetAllText, as a zero-
// terminated string: a library's chat ends at its first NUL byte.
class ChatLibrary : public LinkLibrary {
public:
    QByteArray chat;
    bool available() const override { return true; }
    void initDDE(char *, StatusCallback, EventCallback, TextCallback t) override { text_ = t; }
    void registerTitle(char *) override {}
    void getAllText(char *) override { text_(chat.constData()); }
    void communicate(char *, long, char *, char *) override {}
    void unregisterTitle(char *) override {}
    void kill() override {}

private:
    TextCallback text_ = nullptr;
};

// The link stays open over every input, as over a player's evening.
struct OpenLink {
    ChatLibrary library;
    ChatLink link{library};
    OpenLink() { link.open(); }
};

OpenLink &openLink()
{
    static OpenLink opened;
    return opened;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    OpenLink &opened = openLink();
    ChatLink &link = opened.link;
    QByteArray &input = opened.library.chat;
    input = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QByteArray bytes = nul < 0 ? input : input.left(nul);
    const QStringList lines = test::modelChatLines(bytes);

    RaceReader reader(fuzz::scratchDir().path());
    test::RaceModel plain;
    QString host;
    click(reader, plain, link, lines, host);
    // The chat is kept as the bytes delivered, so the scratch file holds
    // them exactly.
    require(link.rawChat() == bytes, "the raw chat buffer holds the bytes up to the first NUL");
    require(fuzz::readAll(fuzz::scratchPath("temp.tmp")) == bytes + "\r\n",
            "the scratch file holds the chat bytes and CR LF");

    if (host.isEmpty())
        host = QStringLiteral("Tote");
    click(reader, plain, link, lines, host);
    return 0;
}
