#include <QTest>

#include "link/ChatLink.h"
#include "link/LoadedLinkLibrary.h"
#include "link/SwappableLinkLibrary.h"
#include "support/RecordingLink.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

using namespace card;
using card::test::RecordingLink;
using Try = ChatLink::Try;
Q_DECLARE_METATYPE(card::ChatLink::Try)

class TestChatLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void statusCell_data();
    void statusCell();
    void everyCallGetsAFreshTitle();
    void chatDelivery_data();
    void chatDelivery();
    void oneTry_data();
    void oneTry();
    void libraryWritesAreNotResent();
    void callbacksAfterCloseAreIgnored();
    void callbacksFromAnotherThreadAreIgnored();
    void closeDuringACallWaitsForIt();
    void noCallInsideACall();
    void observerSeesEachOutermostCall();
    void missingLibrary();
    void incompleteLibrary();
    void linksKeepTheirOwnState();
    void theNewerLinkTakesTheCallbacks();
    void destroyedWhileOpenHearsNothingMore();
    void callsKeepTheirOrder_data();
    void callsKeepTheirOrder();
    void aSwappedInLibraryFirstHearsInitDDE();

private:
    // Declared before the link, so that it is destroyed after it: the link goes on using this
    // object, and a test may assign to it while the link is built on it.
    RecordingLink library;
    std::optional<ChatLink> link;
};

namespace {
const QString kTote = QStringLiteral("Tote");
const QString kBet = QStringLiteral("Bet 100 on 9 Win");
} // namespace

void TestChatLink::init()
{
    library = RecordingLink();
    link.emplace(library);
    link->open();
    // A new link's cell is empty until something is reported, which is not the same as "0".
    library.status("0"); // a status to tell a late one from
}

void TestChatLink::cleanup()
{
    link->close();
}

// What is stored is the leading number of the report in plain form, so " 6" and "6.0" both give 6,
// and 6.5 is not rounded. Where no number can be read the cell is 0; 1E400 and a number of 10000
// digits count as unreadable, being too large for a double.
void TestChatLink::statusCell_data()
{
    QTest::addColumn<QByteArray>("reported");
    QTest::addColumn<QString>("stored");
    QTest::newRow("six") << QByteArray("6") << "6";
    QTest::newRow("leading space") << QByteArray(" 6") << "6";
    QTest::newRow("leading zero") << QByteArray("06") << "6";
    QTest::newRow("decimal zero") << QByteArray("6.0") << "6";
    QTest::newRow("trailing words") << QByteArray("6 busy") << "6";
    QTest::newRow("empty") << QByteArray("") << "0";
    QTest::newRow("not a number") << QByteArray("busy") << "0";
    QTest::newRow("fraction kept") << QByteArray("6.5") << "6.5";
    QTest::newRow("too large to read") << QByteArray("1E400") << "0";
    QTest::newRow("10 000 digits") << QByteArray(10000, '6') << "0";
}

void TestChatLink::statusCell()
{
    QFETCH(QByteArray, reported);
    QFETCH(QString, stored);
    library.status(reported.constData());
    QCOMPARE(link->statusCell(), stored);
}

void TestChatLink::everyCallGetsAFreshTitle()
{
    // A library that writes into the title must find it whole the next time.
    library = RecordingLink();
    library.scribbleOnTitle = true;
    library.chatText = QByteArray("chat");
    library.statuses = {"0", "0"};
    // The link is already open, but its library has just been replaced by an empty record, which
    // has no callbacks until this second open() reaches it with InitDDE.
    link->open();
    link->fetchChat();
    QCOMPARE(link->trySendToHost(kTote, kBet), Try::NotBusy);
    QCOMPARE(link->trySendToHost(kTote, kBet), Try::NotBusy);
    link->close();
    QCOMPARE(library.calls, QStringList({"InitDDE", "DapiRegister", "DapiGetAllText", "DapiCommunicate",
                                         "DapiCommunicate", "DapiUnregister", "KillDDE"}));
    // One title from each call but KillDDE, which takes none: 7 calls, 6 titles. Unless the link
    // made a new copy for each call, the scribbling of one would show in the next.
    QCOMPARE(library.titles.size(), 6);
    for (const QByteArray &title : std::as_const(library.titles))
        QCOMPARE(title, QByteArray(ChatLink::kAppTitle));
}

void TestChatLink::chatDelivery_data()
{
    QTest::addColumn<QList<QByteArray>>("deliveries"); // "<null>" passes a null pointer
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<QByteArray>("chat"); // the buffer afterwards; "before" was in it
    QTest::newRow("bytes kept as delivered")
        << QList<QByteArray>{"Tote: \xa5 hello\r\nBob: hi\x81"} << true << QByteArray("Tote: \xa5 hello\r\nBob: hi\x81");
    QTest::newRow("empty chat") << QList<QByteArray>{""} << true << QByteArray();
    QTest::newRow("never called") << QList<QByteArray>{} << false << QByteArray("before");
    QTest::newRow("null pointer") << QList<QByteArray>{"<null>"} << false << QByteArray("before");
    QTest::newRow("twice: the second replaces the first") << QList<QByteArray>{"a long first chat", "second"}
                                                          << true << QByteArray("second");
    // The 100000 bytes are exactly the limit set in chatDelivery(), so nothing is cut; the next
    // row is 12 bytes longer and loses its first 12.
    QTest::newRow("shorter, then longer than the buffer's room")
        << QList<QByteArray>{"x", QByteArray(100000, 'y')} << true << QByteArray(100000, 'y');
    // The link here keeps at most 100000 bytes of a delivery.
    QTest::newRow("longer than the most kept: its last part")
        << QList<QByteArray>{"early chat\r\n" + QByteArray(100000, 'z')} << true << QByteArray(100000, 'z');
}

void TestChatLink::chatDelivery()
{
    QFETCH(QList<QByteArray>, deliveries);
    QFETCH(bool, delivered);
    QFETCH(QByteArray, chat);

    struct DeliveringLink : RecordingLink {
        QList<QByteArray> deliveries;
        void getAllText(char *) override
        {
            for (const QByteArray &d : std::as_const(deliveries))
                text(d == "<null>" ? nullptr : d.constData());
        }
    } deliverer;
    deliverer.deliveries = deliveries;
    ChatLink delivering(deliverer, 100000);
    delivering.open();
    // Only after open(): until InitDDE the deliverer has no callback to call, and a closed link
    // would ignore the text.
    deliverer.text("before");
    const std::optional<QByteArray> fetched = delivering.fetchChat();
    QCOMPARE(fetched.has_value(), delivered);
    if (fetched)
        QCOMPARE(*fetched, chat);
    QCOMPARE(delivering.rawChat(), chat);
    delivering.close();
}

void TestChatLink::oneTry_data()
{
    QTest::addColumn<QByteArray>("before"); // the status cell before the try
    QTest::addColumn<QList<QByteArray>>("reported"); // during the try
    QTest::addColumn<Try>("outcome");
    QTest::addColumn<QString>("status"); // what the try says its call reported
    QTest::newRow("0 is not busy") << QByteArray("0") << QList<QByteArray>{"0"} << Try::NotBusy << "0";
    QTest::newRow("busy") << QByteArray("0") << QList<QByteArray>{"6"} << Try::Busy << "6";
    QTest::newRow("busy with a space") << QByteArray("0") << QList<QByteArray>{" 6"} << Try::Busy << "6";
    QTest::newRow("6.5 is not busy") << QByteArray("0") << QList<QByteArray>{"6.5"} << Try::NotBusy << "6.5";
    QTest::newRow("7 is not busy, and says 7") << QByteArray("7") << QList<QByteArray>{"07"} << Try::NotBusy << "7";
    QTest::newRow("busy, then not busy in one call")
        << QByteArray("0") << QList<QByteArray>{"6", "0"} << Try::NotBusy << "0";
    QTest::newRow("not busy, then busy in one call")
        << QByteArray("0") << QList<QByteArray>{"0", "6"} << Try::Busy << "6";
    QTest::newRow("no status: unanswered") << QByteArray("0") << QList<QByteArray>{} << Try::Unanswered << "";
    // The cell still reads "6" from before: only this call's answer counts.
    QTest::newRow("no status after a busy one: unanswered")
        << QByteArray("6") << QList<QByteArray>{} << Try::Unanswered << "";
}

void TestChatLink::oneTry()
{
    QFETCH(QByteArray, before);
    QFETCH(QList<QByteArray>, reported);
    QFETCH(Try, outcome);
    QFETCH(QString, status);
    // A busy answer during a chat read is not a send's answer either.
    library.chatText = QByteArray("chat");
    library.onGetAllText = [&] { library.status(before.constData()); };
    QVERIFY(link->fetchChat());
    library.onCommunicate = [&](char *, char *) {
        for (const QByteArray &s : std::as_const(reported))
            library.status(s.constData());
    };
    QCOMPARE(link->trySendToHost(kTote, kBet), outcome);
    QCOMPARE(link->reportedStatus(), status);
    QCOMPARE(library.sent.size(), 1);
    QCOMPARE(library.sent[0].mode, 2L);
    QCOMPARE(library.sent[0].name, QByteArray("Tote"));
    QCOMPARE(library.sent[0].text, QByteArray("Bet 100 on 9 Win"));
}

void TestChatLink::libraryWritesAreNotResent()
{
    // What the library writes into the buffers goes nowhere: each try hands
    // over the message as the player listed it, so a reported bet is the
    // bet that went.
    library.statuses = {"6", "0"};
    // The message is six bytes in the link's one-byte encoding: B, e, t, space, yen sign, 5. The
    // hook overwrites the yen sign at 4 and ends the text at 3, so a buffer used again would send
    // "Bet" the second time.
    library.onCommunicate = [](char *name, char *text) {
        name[0] = 'R';
        text[4] = '9';
        text[3] = '\0';
    };
    QCOMPARE(link->trySendToHost(kTote, QString::fromUtf8("Bet ¥5")), Try::Busy);
    QCOMPARE(link->trySendToHost(kTote, QString::fromUtf8("Bet ¥5")), Try::NotBusy);
    QCOMPARE(library.sent.size(), 2);
    for (const auto &m : std::as_const(library.sent)) {
        QCOMPARE(m.name, QByteArray("Tote"));
        QCOMPARE(m.text, QByteArray("Bet \xa5" "5"));
    }
}

void TestChatLink::callbacksAfterCloseAreIgnored()
{
    library.text("open");
    link->close();
    QCOMPARE(library.calls.mid(2), QStringList({"DapiUnregister", "KillDDE"}));
    library.status("6");
    library.text("closed");
    QCOMPARE(link->statusCell(), QStringLiteral("0"));
    QCOMPARE(link->rawChat(), QByteArray("open"));
    // Nothing is called once the link is closed, and a second close does nothing.
    QVERIFY(!link->fetchChat());
    QCOMPARE(link->trySendToHost(kTote, kBet), Try::NoLink);
    link->close();
    // Two calls from opening and two from the first close, so the refused fetch, the refused send
    // and the second close added none.
    QCOMPARE(library.calls.size(), 4);
}

void TestChatLink::callbacksFromAnotherThreadAreIgnored()
{
    library.text("ours");
    // Joined before the checks, so the callbacks have finished: the values stand because the
    // reports came from another thread, not because they are still to come.
    std::thread([this] {
        library.status("6");
        library.text("theirs");
    }).join();
    QCOMPARE(link->statusCell(), QStringLiteral("0"));
    QCOMPARE(link->rawChat(), QByteArray("ours"));
}

void TestChatLink::closeDuringACallWaitsForIt()
{
    // A library that runs the window's events while it works may let the
    // window close during the call: the link closes when the call returns.
    QStringList callsAtClose;
    library.onCommunicate = [&](char *, char *) {
        link->close();
        callsAtClose = library.calls;
        library.status("0"); // too late: the link is closing
    };
    library.status("6");
    QCOMPARE(link->trySendToHost(kTote, kBet), Try::Unanswered);
    QCOMPARE(callsAtClose.last(), QStringLiteral("DapiCommunicate"));
    QCOMPARE(library.calls.mid(callsAtClose.size()), QStringList({"DapiUnregister", "KillDDE"}));
    QVERIFY(!link->isOpen());
}

void TestChatLink::noCallInsideACall()
{
    std::optional<QByteArray> fetched = QByteArray("untouched");
    Try nested = Try::NotBusy;
    library.chatText = QByteArray("chat");
    library.onCommunicate = [&](char *, char *) {
        fetched = link->fetchChat();
        nested = link->trySendToHost(kTote, kBet);
    };
    library.statuses = {"0"};
    QCOMPARE(link->trySendToHost(kTote, kBet), Try::NotBusy);
    QVERIFY(!fetched);
    // NoLink here means that nothing was called, not that the link is closed; the outer try still
    // gets its own result.
    QCOMPARE(nested, Try::NoLink);
    QCOMPARE(library.calls.count(QStringLiteral("DapiCommunicate")), 1);
    QCOMPARE(library.calls.count(QStringLiteral("DapiGetAllText")), 0);
}

void TestChatLink::observerSeesEachOutermostCall()
{
    // Told once around each outermost call, the close's two included, and
    // never while nothing is under way.
    QStringList told;
    link->setCallObserver([&](bool underWay) {
        told << QString::fromLatin1(underWay ? "in " : "out ") + library.calls.value(library.calls.size() - 1);
        QCOMPARE(link->callUnderWay(), underWay);
    });
    library.chatText = QByteArray("chat");
    library.onCommunicate = [&](char *, char *) { QVERIFY(!link->fetchChat()); };
    library.statuses = {"0"};
    QVERIFY(link->fetchChat());
    QCOMPARE(link->trySendToHost(kTote, kBet), Try::NotBusy);
    QVERIFY(!link->callUnderWay());
    link->close();
    QCOMPARE(told, QStringList({"in DapiRegister", "out DapiGetAllText", "in DapiGetAllText",
                                "out DapiCommunicate", "in DapiCommunicate", "out KillDDE"}));
    link->setCallObserver({});
}

void TestChatLink::missingLibrary()
{
    LoadedLinkLibrary missing(QStringList{QStringLiteral("/nonexistent/libwadapi.so")});
    QVERIFY(!missing.available());
    QVERIFY(missing.errorString().contains(QStringLiteral("/nonexistent/libwadapi.so")));
    // Every call is harmless, and a send says that nothing was called.
    ChatLink overMissing(missing);
    overMissing.open();
    QVERIFY(!overMissing.fetchChat());
    QCOMPARE(overMissing.trySendToHost(kTote, kBet), Try::NoLink);
    overMissing.close();
}

void TestChatLink::incompleteLibrary()
{
    // Qt Test's own library loads fine but has none of the six entry points.
    const QString qtTest = QStringLiteral(CARD_QTTEST_LIBRARY);
    LoadedLinkLibrary incomplete(QStringList{qtTest});
    QVERIFY(!incomplete.available());
    ChatLink overIncomplete(incomplete);
    overIncomplete.open();
    QCOMPARE(overIncomplete.trySendToHost(kTote, kBet), Try::NoLink);
    overIncomplete.close();
}

void TestChatLink::linksKeepTheirOwnState()
{
    // What one link is told never shows in another.
    library.text("ours");
    RecordingLink otherLibrary;
    otherLibrary.chatText = QByteArray("theirs");
    otherLibrary.statuses = {"6"};
    ChatLink other(otherLibrary);
    other.open();
    QVERIFY(other.rawChat().isEmpty());
    QVERIFY(other.statusCell().isEmpty());
    QCOMPARE(other.fetchChat().value_or("nothing"), QByteArray("theirs"));
    QCOMPARE(other.trySendToHost(kTote, kBet), Try::Busy);
    other.close();
    QCOMPARE(other.rawChat(), QByteArray("theirs"));
    QCOMPARE(other.statusCell(), QStringLiteral("6"));
    QCOMPARE(link->rawChat(), QByteArray("ours"));
    QCOMPARE(link->statusCell(), QStringLiteral("0"));
}

void TestChatLink::theNewerLinkTakesTheCallbacks()
{
    RecordingLink newerLibrary;
    newerLibrary.chatText = QByteArray("newer");
    ChatLink newer(newerLibrary);
    newer.open();
    // The older link stays open for its calls, but hears nothing more.
    library.chatText = QByteArray("older");
    library.statuses = {"6"};
    QVERIFY(link->isOpen());
    QVERIFY(!link->fetchChat());
    // The call does go out to the older library, but its report of 6 does not reach this link, so
    // the try ends Unanswered, not Busy.
    QCOMPARE(link->trySendToHost(kTote, kBet), Try::Unanswered);
    QVERIFY(link->rawChat().isEmpty());
    QCOMPARE(link->statusCell(), QStringLiteral("0"));
    // Closing the older link leaves the callbacks with the newer one.
    link->close();
    // Had the older link's close cleared the callbacks, this fetch would get nothing.
    QCOMPARE(newer.fetchChat().value_or("nothing"), QByteArray("newer"));
    newer.close();
}

void TestChatLink::destroyedWhileOpenHearsNothingMore()
{
    // The link lives in storage the test keeps, so that a callback reaching
    // it after its destruction shows as changed bytes in any build (or as a
    // crash), not only under the sanitizers.
    RecordingLink doomedLibrary;
    // Aligned by hand, since placement new needs storage fit for a ChatLink and a plain byte array
    // does not promise that.
    alignas(ChatLink) unsigned char storage[sizeof(ChatLink)];
    auto *doomed = new (storage) ChatLink(doomedLibrary);
    doomed->open();
    doomedLibrary.text("while open");
    QCOMPARE(doomed->rawChat(), QByteArray("while open"));
    // Destroyed without close(), and by an explicit call because the storage is a local array. The
    // library still holds the callbacks it got in InitDDE.
    doomed->~ChatLink();
    // Sets a known pattern after the destructor, so a single byte that is not 0 below means a late
    // callback wrote here.
    std::memset(storage, 0, sizeof storage);

    doomedLibrary.status("6");
    doomedLibrary.text("too late");
    QVERIFY(std::all_of(std::begin(storage), std::end(storage), [](unsigned char b) { return b == 0; }));
    // Nor do the callbacks go back to the link opened before it.
    QCOMPARE(link->statusCell(), QStringLiteral("0"));
    QVERIFY(link->rawChat().isEmpty());
    // A link opened afterwards has them.
    ChatLink next(doomedLibrary);
    next.open();
    doomedLibrary.text("next");
    QCOMPARE(next.rawChat(), QByteArray("next"));
    next.close();
}

// Each row lists calls made on a SwappableLinkLibrary and the ones it lets through: InitDDE first
// and once, then DapiRegister once, chat calls only while registered, and nothing after a KillDDE
// that got through.
void TestChatLink::callsKeepTheirOrder_data()
{
    // What the card asks of the library, and what reaches it.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("reached");
    const QStringList life{"InitDDE", "DapiRegister", "DapiGetAllText", "DapiUnregister", "KillDDE"};
    QTest::newRow("a whole life") << life << life;
    // An early KillDDE is dropped and does not use up the library, so the InitDDE after it still
    // gets through.
    QTest::newRow("closed before it was opened") << QStringList{"DapiUnregister", "KillDDE", "InitDDE", "DapiRegister"}
                                                 << QStringList{"InitDDE", "DapiRegister"};
    QTest::newRow("chat before DapiRegister") << QStringList{"InitDDE", "DapiGetAllText", "DapiCommunicate"}
                                              << QStringList{"InitDDE"};
    QTest::newRow("InitDDE twice") << QStringList{"InitDDE", "InitDDE", "DapiRegister", "DapiRegister"}
                                   << QStringList{"InitDDE", "DapiRegister"};
    QTest::newRow("nothing after KillDDE")
        << (life + QStringList{"InitDDE", "DapiRegister", "DapiGetAllText", "DapiCommunicate", "KillDDE"}) << life;
    // KillDDE is held back while the title is registered, and the library stays usable: the
    // DapiCommunicate after it is passed on.
    QTest::newRow("KillDDE without DapiUnregister once registered")
        << QStringList{"InitDDE", "DapiRegister", "KillDDE", "DapiCommunicate"}
        << QStringList{"InitDDE", "DapiRegister", "DapiCommunicate"};
    // With nothing registered there is nothing to unregister, so DapiUnregister is dropped, but
    // KillDDE goes through to match the InitDDE.
    QTest::newRow("killed when DapiRegister never came") << QStringList{"InitDDE", "DapiUnregister", "KillDDE"}
                                                           << QStringList{"InitDDE", "KillDDE"};
}

void TestChatLink::callsKeepTheirOrder()
{
    QFETCH(QStringList, asked);
    QFETCH(QStringList, reached);
    auto owned = std::make_unique<RecordingLink>();
    // Taken before the move, since the pointer is empty afterwards; it is good as long as ordered,
    // the new owner, is alive.
    RecordingLink &recording = *owned;
    SwappableLinkLibrary ordered(std::move(owned));
    // A writable copy, because the calls take char pointers. It serves as name and text too, as
    // only the order of calls matters here.
    QByteArray title(ChatLink::kAppTitle);
    for (const QString &call : asked) {
        if (call == QLatin1String("InitDDE"))
            ordered.initDDE(title.data(), nullptr, nullptr, nullptr);
        else if (call == QLatin1String("DapiRegister"))
            ordered.registerTitle(title.data());
        else if (call == QLatin1String("DapiGetAllText"))
            ordered.getAllText(title.data());
        else if (call == QLatin1String("DapiCommunicate"))
            ordered.communicate(title.data(), 2, title.data(), title.data());
        else if (call == QLatin1String("DapiUnregister"))
            ordered.unregisterTitle(title.data());
        else if (call == QLatin1String("KillDDE"))
            ordered.kill();
    }
    QCOMPARE(recording.calls, reached);
}

void TestChatLink::aSwappedInLibraryFirstHearsInitDDE()
{
    // Opened over no library, as at a first start; the player then supplies
    // one, and the link is closed before, or even after, the swap.
    for (const bool closeFirst : {true, false}) {
        SwappableLinkLibrary swappable(nullptr);
        ChatLink opened(swappable);
        opened.open();
        auto owned = std::make_unique<RecordingLink>();
        RecordingLink &recording = *owned;
        if (closeFirst)
            opened.close();
        QVERIFY(swappable.replace(std::move(owned)));
        // Closed only now, the link's DapiUnregister and KillDDE meet a library that has not had
        // InitDDE. They must be dropped, since after a KillDDE that got through, the open() that
        // follows would not reach the library.
        if (!closeFirst)
            opened.close();
        opened.open();
        opened.fetchChat(); // no chat is scripted: only the calls count
        opened.close();
        // The same five calls for both orders of closing and swapping: nothing from the link's
        // first life shows.
        QCOMPARE(recording.calls,
                 (QStringList{"InitDDE", "DapiRegister", "DapiGetAllText", "DapiUnregister", "KillDDE"}));
    }
}

QTEST_GUILESS_MAIN(TestChatLink)
#include "tst_chatlink.moc"
