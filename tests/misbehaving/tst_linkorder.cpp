// The link library's calls in their order on every path a player takes to
// it: asked about the library beside the chat client and told Yes; No, then
// Locate and the file dialog; the library remembered and loaded at the next
// start; and each time the window closed. The library here is the strict
// build of MisbehavingLink.cpp, which ends the run on any call out of order
// (a close before InitDDE, a call after KillDDE...), copied under the link
// library's name into a folder of each test's own, so each starts afresh.
#include <QTest>

#include "link/LinkLibrarySearch.h"
#include "link/RunningPrograms.h"
#include "link/SwappableLinkLibrary.h"
#include "main_window/LinkLibraryChooser.h"
#include "main_window/Preferences.h"
#include "support/TestPaths.h"
#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtWidgets/qtwidgetsglobal.h>
#if QT_CONFIG(filedialog)
#include <QFileDialog>
#endif

#include <memory>

using namespace card;

namespace {

const QString kName = QString::fromLatin1(kLinkLibraryName);
const QStringList kLife{"InitDDE", "DapiRegister", "DapiGetAllText", "DapiUnregister", "KillDDE"};

QString strictLibrary()
{
#ifdef Q_OS_WIN
    return test::kBinDir + QStringLiteral("/wadapi_strict_order.dll");
#else
    return test::kBinDir + QStringLiteral("/libwadapi_strict_order.so");
#endif
}

} // namespace

class TestLinkOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void askedAndYes();
    void noThenLocate();
    void rememberedAtTheNextStart();

private:
    // Starts the card as start-up does, with search's facts and folders.
    void start(LinkSearch search);
    QMessageBox *notice(const char *name) const;
    // Get Runners, then the window closed as a player closes it.
    void useAndClose();
    // The calls the library at path has had, each run of DapiGetAllText as one.
    QStringList calls(const QString &path) const;
    QString clientCopy() const { return QDir(client_->path()).filePath(kName); }
    QString preferences() const { return work_->filePath(QLatin1String(kPreferencesFile)); }

    std::unique_ptr<QTemporaryDir> client_;
    std::unique_ptr<QTemporaryDir> work_;
    SwappableLinkLibrary *library_ = nullptr;
    std::unique_ptr<test::WindowFixture> fixture_;
};

void TestLinkOrder::init()
{
    client_ = std::make_unique<QTemporaryDir>();
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(client_->isValid() && work_->isValid());
    QVERIFY(QFile::copy(strictLibrary(), clientCopy()));
}

void TestLinkOrder::cleanup()
{
    fixture_.reset();
}

void TestLinkOrder::start(LinkSearch search)
{
    search.cardFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/nothing-here");
    const Preferences remembered = readPreferences(preferences());
    search.remembered = remembered.linkLibrary;
    search.rememberedIdentity = remembered.linkLibraryIdentity;
    FoundLinkLibrary found = findLinkLibrary(search);
    auto library = std::make_unique<SwappableLinkLibrary>(std::move(found.library));
    library_ = library.get();
    fixture_ = std::make_unique<test::WindowFixture>(work_->path(), std::move(library));
    auto *chooser = new LinkLibraryChooser(fixture_->window(), *library_, fixture_->chatLink(), preferences());
    QVERIFY(fixture_->showActive());
    chooser->begin(found.choice);
}

QMessageBox *TestLinkOrder::notice(const char *name) const
{
    QMessageBox *found = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QMessageBox *box : fixture_->window().findChildren<QMessageBox *>(QLatin1String(name)))
            if (box->isVisible())
                found = box;
        return found != nullptr;
    });
    return shown ? found : nullptr;
}

void TestLinkOrder::useAndClose()
{
    QVERIFY(library_->available());
    fixture_->driver().enter("HostName", QStringLiteral("Tote"));
    fixture_->driver().getRunners();
    QVERIFY(fixture_->driver().slot(1)->text().contains(QStringLiteral("Dobbin")));
    fixture_->window().close();
    fixture_.reset();
}

QStringList TestLinkOrder::calls(const QString &path) const
{
    // The library is loaded already: this finds the same one.
    auto *log = reinterpret_cast<const char *(*)()>(QLibrary(path).resolve("MisbehavingCalls"));
    if (!log)
        return {QStringLiteral("no log")};
    QStringList calls;
    for (const QString &call : QString::fromLatin1(log()).split(u'\n', Qt::SkipEmptyParts))
        if (calls.isEmpty() || call != calls.last() || call != QLatin1String("DapiGetAllText"))
            calls << call;
    return calls;
}

void TestLinkOrder::askedAndYes()
{
    LinkSearch search;
#ifdef Q_OS_LINUX
    // A program of this user really running from the client's folder, seen
    // by the card's own listing (the rest of the listing left out: other
    // programs' folders are no part of this test).
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    const QString client = QDir(client_->path()).filePath(QStringLiteral("chatclient"));
    QVERIFY(!sleep.isEmpty() && QFile::copy(sleep, client));
    QVERIFY(QFile::setPermissions(client, QFile::ReadOwner | QFile::ExeOwner));
    QProcess running;
    running.start(client, {QStringLiteral("60")});
    QVERIFY(running.waitForStarted());
    search.runningProgramFolders = [this] {
        return runningProgramFolders().filter(QFileInfo(client_->path()).absoluteFilePath());
    };
#else
    search.runningProgramFolders = [this] { return QStringList{client_->path()}; };
#endif
    start(search);
    QMessageBox *ask = notice("UseLinkLibrary");
    QVERIFY(ask);
    QTest::mouseClick(ask->button(QMessageBox::Yes), Qt::LeftButton);
    useAndClose();
    qInfo("The library's calls: %s", qPrintable(calls(clientCopy()).join(QStringLiteral(", "))));
    QCOMPARE(calls(clientCopy()), kLife);
#ifdef Q_OS_LINUX
    running.kill();
    running.waitForFinished();
#endif
}

void TestLinkOrder::noThenLocate()
{
#if !QT_CONFIG(filedialog)
    QSKIP("This Qt has no file dialog of its own: Windows' own is driven from outside");
#else
    LinkSearch search;
    search.runningProgramFolders = [this] { return QStringList{client_->path()}; };
    start(search);
    QMessageBox *ask = notice("UseLinkLibrary");
    QVERIFY(ask);
    QTest::mouseClick(ask->button(QMessageBox::No), Qt::LeftButton);
    QMessageBox *missing = notice("LinkMissing");
    QVERIFY(missing);
    QTest::mouseClick(missing->findChild<QAbstractButton *>(QStringLiteral("LocateLinkLibrary")), Qt::LeftButton);
    QFileDialog *dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        dialog = fixture_->window().findChild<QFileDialog *>(QStringLiteral("LocateLinkLibrary"));
        return dialog && dialog->isVisible();
    }));
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(field);
    QTest::keyClicks(field, QDir::toNativeSeparators(clientCopy()));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([this] { return library_->available(); }));
    useAndClose();
    QCOMPARE(calls(clientCopy()), kLife);
#endif
}

void TestLinkOrder::rememberedAtTheNextStart()
{
    LinkSearch search;
    search.runningProgramFolders = [this] { return QStringList{client_->path()}; };
    start(search);
    QMessageBox *ask = notice("UseLinkLibrary");
    QVERIFY(ask);
    QTest::mouseClick(ask->button(QMessageBox::Yes), Qt::LeftButton);
    useAndClose();

    // The next start: the remembered library, with nothing beside a program.
    start(LinkSearch());
    QVERIFY(!notice("UseLinkLibrary"));
    useAndClose();
    QCOMPARE(calls(clientCopy()), kLife + kLife);
}

QTEST_MAIN(TestLinkOrder)
#include "tst_linkorder.moc"
