// What a player meets when the link library is not beside the card: asked
// about the one found beside a running program (the practice library,
// copied into a "client" folder), answered with a click; on No, the notice
// that the chat cannot be reached, whose Locate button opens the file
// dialog, where the player types a file's path: first one that lacks an
// entry point, then the right one. A library taken opens the link at once
// and is remembered in RaceCard.ini.
#include <QTest>

#include "link/LinkLibrarySearch.h"
#include "link/SwappableLinkLibrary.h"
#include "main_window/LinkLibraryChooser.h"
#include "main_window/Preferences.h"
#include "support/PracticeEnvironment.h"
#include "support/TestPaths.h"
#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtWidgets/qtwidgetsglobal.h>
#if QT_CONFIG(filedialog)
#include <QFileDialog>
#endif

#include <memory>

using namespace card;

namespace {

const QString kName = QString::fromLatin1(kLinkLibraryName);
const QString kLacking = QFileInfo(QStringLiteral(CARD_MARKER_LACKING)).absoluteFilePath();

} // namespace

class TestLinkChooser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void yesOpensTheLinkAndIsRemembered();
    void noThenLocateRefusesAWrongFileThenTakesTheRight();
    void aRememberedLibraryGoneIsToldWithTheSameChoices();
    void aRememberedLibraryLostIsToldWhenAnotherIsOffered_data();
    void aRememberedLibraryLostIsToldWhenAnotherIsOffered();
    void aRefusedFileIsLetGoSoItCanBeMended();
    void aRememberedLibraryChangedIsAskedAboutAgain();

private:
    // The card as start-up leaves it when the search offers the client's
    // library, with remembered the library its preferences name.
    void startAsked(const QString &remembered = {});
    QMessageBox *notice(const char *name) const;
    void click(QAbstractButton *button) const { QTest::mouseClick(button, Qt::LeftButton); }
    // Types a path into the file dialog, as a player does, and presses Enter.
    void typeIntoFileDialog(const QString &path) const;
    QString rememberedLibrary() const { return readPreferences(work_.filePath(QLatin1String(kPreferencesFile))).linkLibrary; }
    QString offered() const { return QDir(client_.path()).filePath(kName); }

    QTemporaryDir client_;
    QTemporaryDir elsewhere_;
    QTemporaryDir work_;
    test::PracticeEnvironment practice_{{"WADAPI_PACE", "0"}, {"WADAPI_ECHO", "0"}};
    SwappableLinkLibrary *library_ = nullptr;
    std::unique_ptr<test::WindowFixture> fixture_;
};

void TestLinkChooser::initTestCase()
{
    QVERIFY(client_.isValid() && elsewhere_.isValid());
    QVERIFY(QFile::copy(test::kPracticeLibrary, offered()));
    QVERIFY(QFile::copy(kLacking, elsewhere_.filePath(kName)));
}

void TestLinkChooser::init()
{
    QVERIFY(work_.isValid());
    QFile::remove(work_.filePath(QLatin1String(kPreferencesFile)));
    auto library = std::make_unique<SwappableLinkLibrary>(nullptr);
    library_ = library.get();
    fixture_ = std::make_unique<test::WindowFixture>(work_.path(), std::move(library));
}

void TestLinkChooser::cleanup()
{
    if (fixture_)
        fixture_->window().close();
    fixture_.reset();
}

void TestLinkChooser::startAsked(const QString &remembered)
{
    LinkSearch search;
    search.cardFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/nothing-here");
    search.remembered = remembered;
    search.rememberedIdentity = identityOf(remembered); // as it was when chosen
    search.runningProgramFolders = [this] { return QStringList{client_.path()}; };
    search.programIn = [this](const QString &folder) {
        return folder == client_.path() ? QStringLiteral("WorldsAway.exe") : QString();
    };
    const LinkChoice choice = chooseLinkLibrary(search);
    QCOMPARE(int(choice.step), int(LinkChoice::Step::Ask));
    auto *chooser = new LinkLibraryChooser(fixture_->window(), *library_, fixture_->chatLink(),
                                           work_.filePath(QLatin1String(kPreferencesFile)));
    QVERIFY(fixture_->showActive());
    chooser->begin(choice);
}

QMessageBox *TestLinkChooser::notice(const char *name) const
{
    // One closed a moment ago may linger, hidden, until it is deleted.
    QMessageBox *found = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QMessageBox *box : fixture_->window().findChildren<QMessageBox *>(QLatin1String(name)))
            if (box->isVisible())
                found = box;
        return found != nullptr;
    });
    return shown ? found : nullptr;
}

void TestLinkChooser::typeIntoFileDialog(const QString &path) const
{
#if QT_CONFIG(filedialog)
    QFileDialog *dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        dialog = fixture_->window().findChild<QFileDialog *>(QStringLiteral("LocateLinkLibrary"));
        return dialog && dialog->isVisible();
    }));
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(field);
    QTest::keyClicks(field, QDir::toNativeSeparators(path));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return !fixture_->window().findChild<QFileDialog *>(QStringLiteral("LocateLinkLibrary")); }));
#else
    Q_UNUSED(path);
#endif
}

void TestLinkChooser::yesOpensTheLinkAndIsRemembered()
{
    startAsked();
    QMessageBox *ask = notice("UseLinkLibrary");
    QVERIFY(ask);
    QVERIFY(ask->text().contains(QDir::toNativeSeparators(client_.path())));
    // Named by the program it lies beside, as the player knows it.
    QVERIFY2(ask->text().contains(QStringLiteral("found beside WorldsAway.exe, which is running")),
             qPrintable(ask->text()));
    QVERIFY(!library_->available()); // only offered: not loaded before the player says yes
    QVERIFY(!fixture_->chatLink().fetchChat());

    click(ask->button(QMessageBox::Yes));
    QVERIFY(library_->available());
    // Opened at once, without a restart: the chat comes through it.
    const std::optional<QByteArray> chat = fixture_->chatLink().fetchChat();
    QVERIFY(chat && !chat->isEmpty());
    QCOMPARE(rememberedLibrary(), QDir::cleanPath(offered()));
    for (QMessageBox *box : fixture_->window().findChildren<QMessageBox *>(QStringLiteral("LinkMissing")))
        QVERIFY(!box->isVisible());
}

void TestLinkChooser::noThenLocateRefusesAWrongFileThenTakesTheRight()
{
    startAsked();
    QMessageBox *ask = notice("UseLinkLibrary");
    QVERIFY(ask);
    click(ask->button(QMessageBox::No));
    QMessageBox *missing = notice("LinkMissing");
    QVERIFY(missing);
    QVERIFY(!library_->available());

#if !QT_CONFIG(filedialog)
    QSKIP("This Qt has no file dialog of its own: the card opens Windows' own, driven from outside on the "
          "virtual screen");
#endif
    // A file named as the library but lacking an entry point: said, nothing loaded.
    click(missing->findChild<QAbstractButton *>(QStringLiteral("LocateLinkLibrary")));
    typeIntoFileDialog(elsewhere_.filePath(kName));
    missing = notice("LinkMissing");
    QVERIFY(missing);
    QVERIFY2(missing->text().contains(QStringLiteral("lacks calls")), qPrintable(missing->text()));
    QVERIFY(!library_->available());
    QVERIFY(rememberedLibrary().isEmpty());

    // The right file: loaded, the link open, remembered, the notice gone.
    // Locate pressed by its key this time, as a keyboard player presses it.
    QTest::keyClick(missing, Qt::Key_L, Qt::AltModifier);
    typeIntoFileDialog(offered());
    QVERIFY(library_->available());
    const std::optional<QByteArray> chat = fixture_->chatLink().fetchChat();
    QVERIFY(chat && !chat->isEmpty());
    QCOMPARE(rememberedLibrary(), QDir::cleanPath(offered()));
    QVERIFY(QTest::qWaitFor([this] {
        for (QMessageBox *box : fixture_->window().findChildren<QMessageBox *>(QStringLiteral("LinkMissing")))
            if (box->isVisible())
                return false;
        return true;
    }));
}

void TestLinkChooser::aRememberedLibraryGoneIsToldWithTheSameChoices()
{
    LinkSearch search;
    search.cardFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/nothing-here");
    search.remembered = QDir(elsewhere_.path()).filePath(QStringLiteral("moved/") + kName);
    const LinkChoice choice = chooseLinkLibrary(search);
    auto *chooser = new LinkLibraryChooser(fixture_->window(), *library_, fixture_->chatLink(),
                                           work_.filePath(QLatin1String(kPreferencesFile)));
    QVERIFY(fixture_->showActive());
    chooser->begin(choice);
    QMessageBox *missing = notice("LinkMissing");
    QVERIFY(missing);
    QVERIFY2(missing->text().contains(QStringLiteral("is not there any more")), qPrintable(missing->text()));
    QVERIFY(missing->text().contains(QDir::toNativeSeparators(search.remembered)));
    QVERIFY(missing->findChild<QAbstractButton *>(QStringLiteral("LocateLinkLibrary")));
    QVERIFY(!library_->available());
}

void TestLinkChooser::aRememberedLibraryLostIsToldWhenAnotherIsOffered_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("told");
    QTest::newRow("moved") << QStringLiteral("moved/") + kName << QStringLiteral("is not there any more");
    // Still there, but it lacks an entry point: not "gone".
    QTest::newRow("no longer usable") << kName << QStringLiteral("can no longer be used");
}

void TestLinkChooser::aRememberedLibraryLostIsToldWhenAnotherIsOffered()
{
    QFETCH(QString, remembered);
    QFETCH(QString, told);
    const QString lost = QDir(elsewhere_.path()).filePath(remembered);
    startAsked(lost);
    QMessageBox *ask = notice("UseLinkLibrary");
    QVERIFY(ask);
    QVERIFY2(ask->informativeText().contains(told), qPrintable(ask->informativeText()));
    QVERIFY(ask->informativeText().contains(QDir::toNativeSeparators(lost)));
    // No: the notice still says what became of the old one.
    click(ask->button(QMessageBox::No));
    QMessageBox *missing = notice("LinkMissing");
    QVERIFY(missing);
    QVERIFY2(missing->text().contains(told), qPrintable(missing->text()));
    QVERIFY(!library_->available());
}

void TestLinkChooser::aRefusedFileIsLetGoSoItCanBeMended()
{
#if !QT_CONFIG(filedialog)
    QSKIP("This Qt has no file dialog of its own: the card opens Windows' own, driven from outside on the "
          "virtual screen");
#else
    QTemporaryDir mended;
    QVERIFY(mended.isValid());
    const QString file = mended.filePath(kName);
    QVERIFY(QFile::copy(kLacking, file));
    startAsked();
    QMessageBox *ask = notice("UseLinkLibrary");
    QVERIFY(ask);
    click(ask->button(QMessageBox::No));
    QMessageBox *missing = notice("LinkMissing");
    QVERIFY(missing);
    click(missing->findChild<QAbstractButton *>(QStringLiteral("LocateLinkLibrary")));
    typeIntoFileDialog(file);
    missing = notice("LinkMissing");
    QVERIFY(missing);
    QVERIFY2(missing->text().contains(QStringLiteral("lacks calls")), qPrintable(missing->text()));

    // The player puts the right file in its place and locates it again: a
    // refused library kept loaded would hold the file (Windows) or be found
    // again under its path (Linux), and be refused once more.
    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::copy(test::kPracticeLibrary, file));
    click(missing->findChild<QAbstractButton *>(QStringLiteral("LocateLinkLibrary")));
    typeIntoFileDialog(file);
    QVERIFY(library_->available());
    QCOMPARE(rememberedLibrary(), QDir::cleanPath(file));
#endif
}

void TestLinkChooser::aRememberedLibraryChangedIsAskedAboutAgain()
{
    QTemporaryDir client;
    QVERIFY(client.isValid());
    const QString file = client.filePath(kName);
    QVERIFY(QFile::copy(test::kPracticeLibrary, file));
    const QString preferences = work_.filePath(QLatin1String(kPreferencesFile));
    QVERIFY(writeLinkLibrary(preferences, file, identityOf(file)));
    {
        // The client updated since: one byte more.
        QFile grown(file);
        QVERIFY(grown.open(QIODevice::Append) && grown.write("\0", 1) == 1);
    }

    LinkSearch search;
    search.cardFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/nothing-here");
    search.remembered = readPreferences(preferences).linkLibrary;
    search.rememberedIdentity = readPreferences(preferences).linkLibraryIdentity;
    FoundLinkLibrary found = findLinkLibrary(search);
    QVERIFY(!found.library); // not loaded before the player says yes
    auto *chooser = new LinkLibraryChooser(fixture_->window(), *library_, fixture_->chatLink(), preferences);
    QVERIFY(fixture_->showActive());
    chooser->begin(found.choice);

    QMessageBox *ask = notice("UseLinkLibrary");
    QVERIFY(ask);
    const QString told = ask->informativeText();
    QVERIFY2(told.contains(QStringLiteral("has changed")) && told.contains(QStringLiteral("its size"))
                 && told.contains(QStringLiteral("its content")),
             qPrintable(told));
    QVERIFY(!library_->available());
    click(ask->button(QMessageBox::Yes));
    QVERIFY(library_->available());
    // Remembered afresh: the file as it is now.
    const Preferences now = readPreferences(preferences);
    QCOMPARE(now.linkLibrary, QDir::cleanPath(file));
    QCOMPARE(now.linkLibraryIdentity.sha256, identityOf(file).sha256);
    QCOMPARE(now.linkLibraryIdentity.size, identityOf(file).size);
}

QTEST_MAIN(TestLinkChooser)
#include "tst_linkchooser.moc"
