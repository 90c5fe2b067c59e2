// The bet slip through an evening of adds, deletes, clears, host changes
// and sends, each send's questions answered Yes or No and each try's
// outcome (sent, another status, busy until the patience ends, no status,
// cancelled during the try) as the input says. The core runs it: BetBook,
// and BetSender over a scripted link library with no patience, so that a
// busy bet is not sent and every send ends before send() returns. The
// questions are asked as the window asks them, from what the book reports.
// A plain model keeps, for each listed line, whether it went and for whom
// it was made. Invariants:
//   - no line goes twice without a Yes: a line the host took or may have
//     reaches the library again only after a Yes to sending it again, and
//     once for each Yes;
//   - no line goes to a host it was not made for without a Yes;
//   - the owed sums match the tries: the stakes of the tries the link took,
//     and apart from them those it did not answer for;
//   - the record holds exactly one line per try: every line of a send ends
//     once, as taken, unanswered or not sent, each call the library
//     answered is one try taken, and each ending's record line is one line
//     of four fields that give back the host and the bet line whatever was
//     typed. (The record's file itself has its own tests; here it would
//     cost more than all the rest.)
#include "FuzzSupport.h"

#include "betting/BetBook.h"
#include "betting/BetRecord.h"
#include "betting/BetSender.h"
#include "link/ChatLink.h"
#include "link/LinkLibrary.h"
#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QHash>
#include <QList>

#include <cstdint>

using namespace card;
using fuzz::require;

namespace {

// Answers each DapiCommunicate as the input says and tells the harness of
// each message that reached it.
class ScriptedLibrary : public LinkLibrary {
public:
    std::function<void(const QString &host, const QString &line)> onMessage;
    std::function<void()> cancelNow;
    FuzzedDataProvider *in = nullptr;

    bool available() const override { return true; }
    void initDDE(char *, StatusCallback s, EventCallback, TextCallback) override { status_ = s; }
    void registerTitle(char *) override {}
    void getAllText(char *) override {}
    int answered = 0; // calls answered other than busy, or not at all

    void communicate(char *, long, char *name, char *text) override
    {
        onMessage(fromCp1252(QByteArray(name)), fromCp1252(QByteArray(text)));
        const int outcome = in->remaining_bytes() ? in->ConsumeIntegralInRange(0, 5) : 0;
        answered += outcome != 2;
        switch (outcome) {
        case 0: status_("0"); break;
        case 1: status_("3"); break; // not busy, meaning the card cannot tell
        case 2: status_("6"); break; // busy: with no patience, not sent
        case 3: break;               // no status
        case 4: cancelNow(); status_("0"); break;
        default: cancelNow(); break;
        }
    }
    void unregisterTitle(char *) override {}
    void kill() override {}

private:
    StatusCallback status_ = nullptr;
};

struct OpenLink {
    ScriptedLibrary library;
    ChatLink link{library};
    OpenLink() { link.open(); }
};

// The model's view of a listed line.
struct Listed {
    bool went = false; // the host took it, or may have
    QString madeFor;   // trimmed; empty while made for no one
};

double stakeOf(const Bet &bet)
{
    return find(bet.type, u"Each") > 0 ? 2 * bet.amount : bet.amount;
}

QStringList without(const QStringList &lines, const QStringList &out)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!out.contains(line))
            kept << line;
    return kept;
}

QString typed(FuzzedDataProvider &in, std::size_t most)
{
    // No NUL: the field cannot hold one, and the library's strings end there.
    return fromCp1252(QByteArray::fromStdString(in.ConsumeRandomLengthString(most)).replace('\0', ""));
}

QString unescaped(const QString &field)
{
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const QChar c = field[++i];
        out += c == u't' ? QChar(u'\t') : c == u'r' ? QChar(u'\r') : c == u'n' ? QChar(u'\n') : c;
    }
    return out;
}

struct Slip {
    BetBook book;
    QHash<QString, Listed> model;
    QString hostField;
    double sent = 0, unanswered = 0; // what the library answered for
    QStringList endedThisSend;       // the lines whose try has ended, in order
    int taken = 0;                   // tries the library took or may have

    // This send's, as the questions left them.
    QString sendHost;
    QStringList yesAgain, yesOtherHost, triedThisSend;

    QHash<QString, Bet> betsSent;

    // The listed lines are the book's: the model follows its adds and deletes.
    void follow(const QStringList &reset, const QString &host)
    {
        const QStringList lines = book.lines();
        for (auto it = model.begin(); it != model.end();)
            it = lines.contains(it.key()) ? std::next(it) : model.erase(it);
        for (const QString &line : reset)
            model[line] = Listed{false, trim(host)};
        for (const QString &line : lines)
            require(model.contains(line), "a listed line was added", line);
    }

    void add(FuzzedDataProvider &in)
    {
        const int amount = in.ConsumeIntegralInRange(0, 1000);
        // Runners past the first few make longer lists, not new paths.
        const int runner = in.ConsumeIntegralInRange(0, 8) == 8 ? in.ConsumeIntegralInRange(0, 21)
                                                                 : in.ConsumeIntegralInRange(1, 4);
        static const QString kTypes[] = {QStringLiteral("Win"), QStringLiteral("Place"), QStringLiteral("Each Way"),
                                         QStringLiteral("Each")};
        const int pick = in.ConsumeIntegralInRange(0, 9);
        // Typed text goes to the library in its code page: text from it, so
        // that the line the host gets is the line listed.
        const QString type = pick < 9 ? kTypes[pick % 4] : typed(in, 12);
        if (book.add(QString::number(amount), QString::number(runner), type, hostField) != BetBook::AddResult::Added)
            return follow({}, hostField);
        const QStringList added = type == QLatin1String("Each Way")
            ? QStringList{betLine(amount, runner, QStringLiteral("Win")), betLine(amount, runner, QStringLiteral("Place"))}
            : QStringList{betLine(amount, runner, type)};
        follow(added, hostField);
    }

    // What reaches the library, checked as it arrives.
    void message(const QString &host, const QString &line)
    {
        require(model.contains(line), "only a listed line goes", line);
        require(!triedThisSend.contains(line), "a send tries each line once", line);
        triedThisSend << line;
        const Listed &listed = model[line];
        require(!listed.went, "no line goes twice without a Yes", line);
        require(listed.madeFor.isEmpty() || listed.madeFor == trim(host) || yesOtherHost.contains(line),
                "no line goes to a host it was not made for without a Yes",
                [&] { return line + " made for " + listed.madeFor + ", sent to " + host; });
        require(host == sendHost, "the host is the field's text as the send began", host);
    }

    // One try ended, as the sender tells it.
    void ended(const QString &line, BetState state, const QString &status)
    {
        static const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
        const QString host = trim(sendHost);
        const Bet tried = betsSent.value(line);
        endedThisSend << line;
        book.recordTry(tried, state, host, kNow);
        if (state == BetState::Sent)
            sent += stakeOf(tried);
        if (state == BetState::Unanswered)
            unanswered += stakeOf(tried);
        if (state != BetState::NotSent)
            ++taken;
        Listed &listed = model[line];
        if (state != BetState::NotSent)
            listed.went = true;
        if (listed.madeFor.isEmpty() || state != BetState::NotSent)
            listed.madeFor = host;
        const QString recordLine = betRecordLine(kNow, host, line, state, status);
        const QStringList fields = recordLine.split(u'\t');
        require(fields.size() == 4 && !recordLine.contains(u'\n') && !recordLine.contains(u'\r'),
                "a try is one line of four fields", recordLine);
        require(unescaped(fields[1]) == host && unescaped(fields[2]) == line,
                "the record gives back the host and the line as they were", recordLine);
    }

    // "Send", its questions asked as the window asks them.
    void send(FuzzedDataProvider &in, BetSender &sender)
    {
        sendHost = hostField;
        const QString host = trim(sendHost);
        yesAgain.clear();
        yesOtherHost.clear();
        triedThisSend.clear();
        QStringList leftOut;
        QStringList other;
        if (!host.isEmpty())
            for (const Bet &bet : book.madeForOtherHost(book.lines(), host))
                other << betLine(bet);
        for (const QString &line : book.lines()) {
            const Listed &listed = model[line];
            require(other.contains(line) == (!host.isEmpty() && !listed.madeFor.isEmpty() && listed.madeFor != host),
                    "a line is asked about when made for another host", line);
        }
        if (!other.isEmpty())
            (in.ConsumeBool() ? yesOtherHost : leftOut) = other;

        const SendPlan plan = book.sendPlan();
        for (const QString &line : plan.toSend)
            require(!model[line].went, "a line that went is not sent unasked", line);
        for (const QString &line : plan.unanswered)
            require(model[line].went, "only a line that may have gone is asked about", line);
        const QStringList toSend = without(plan.toSend, leftOut);
        const QStringList unansweredLines = without(plan.unanswered, leftOut);
        const QStringList listed = without(book.lines(), leftOut);
        const bool allSent = !listed.isEmpty() && toSend.isEmpty() && unansweredLines.isEmpty();
        QStringList lines = toSend;
        if (!host.isEmpty() && allSent) {
            lines.clear();
            if (in.ConsumeBool())
                lines = yesAgain = listed;
        } else if (!host.isEmpty() && !unansweredLines.isEmpty() && in.ConsumeBool()) {
            lines.clear();
            for (const QString &line : listed)
                if (toSend.contains(line) || unansweredLines.contains(line))
                    lines << line;
            yesAgain = unansweredLines;
        }
        // A Yes allows one more go: a try that does not go leaves it to the
        // next send, which needs no Yes for it.
        for (const QString &line : std::as_const(yesAgain))
            model[line].went = false;
        betsSent.clear();
        for (const Bet &bet : book.bets())
            if (lines.contains(betLine(bet)))
                betsSent.insert(betLine(bet), bet);
        if (lines.isEmpty() || host.isEmpty())
            return;
        book.markBeingSent(lines);
        endedThisSend.clear();
        require(sender.send(sendHost, lines), "a send starts when none is under way");
        require(!sender.isSending(), "with no patience a send ends before it returns");
        require(endedThisSend == lines, "every line of a send ends once, in order",
                [&] { return endedThisSend.join(u'|') + " of " + lines.join(u'|'); });
    }

    void checkSums(int answered) const
    {
        require(taken == answered, "each call the library answered is one try taken",
                [&] { return QStringLiteral("%1 taken, %2 answered").arg(taken).arg(answered); });
        require(book.sentTotalText() == numberText(sent), "the sent sum is the stakes the link took",
                [&] { return book.sentTotalText() + " against " + numberText(sent); });
        require(book.unansweredTotalText() == numberText(unanswered),
                "the unanswered sum is the stakes the link did not answer for", book.unansweredTotalText());
    }

};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static OpenLink opened;
    FuzzedDataProvider in(data, size);
    Slip slip;
    BetSender sender(opened.link, SendPatience{0, 0, 0, 0});
    QObject::connect(&sender, &BetSender::betEnded, [&](const QString &line, BetState state, const QString &status) {
        slip.ended(line, state, status);
    });
    opened.library.in = &in;
    opened.library.answered = 0;
    opened.library.onMessage = [&](const QString &host, const QString &line) { slip.message(host, line); };
    opened.library.cancelNow = [&] { sender.cancel(); };

    static const QString kHosts[] = {QString(), QStringLiteral("Tote"), QStringLiteral(" Tote "),
                                     QStringLiteral("Ann")};
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
        case 1:
        case 2: slip.add(in); break;
        case 3:
            slip.book.select(in.ConsumeIntegralInRange(-1, 24));
            slip.book.deleteSelected();
            slip.follow({}, slip.hostField);
            break;
        case 4:
            slip.book.clear();
            slip.follow({}, slip.hostField);
            break;
        case 5: {
            const int pick = in.ConsumeIntegralInRange(0, 4);
            slip.hostField = pick < 4 ? kHosts[pick] : typed(in, 10);
            break;
        }
        default: slip.send(in, sender); break;
        }
        slip.checkSums(opened.library.answered);
    }
    return 0;
}
