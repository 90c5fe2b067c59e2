#include "RaceCardApp.h"

#include "LinkLibraryChooser.h"
#include "MainWindow.h"
#include "Preferences.h"
#include "link/ChatLink.h"
#include "link/LinkLibrarySearch.h"
#include "link/LoadedLinkLibrary.h"
#include "link/RunningPrograms.h"
#include "link/SwappableLinkLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace card {

namespace {

// The library named with --link-library PATH (or --link-library=PATH), made
// absolute against the folder the card was started in; empty when none.
QString linkLibraryArgument(const QStringList &arguments)
{
    const QString option = QStringLiteral("--link-library");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString value;
        if (arguments[i] == option && i + 1 < arguments.size())
            value = arguments[i + 1];
        else if (arguments[i].startsWith(option + u'='))
            value = arguments[i].mid(option.size() + 1);
        if (!value.isEmpty())
            return QFileInfo(value).absoluteFilePath();
    }
    return {};
}

} // namespace

void prepareApplication()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
}

int runRaceCard(QApplication &app, const QDir &workFolder, const std::function<void(QWidget &)> &beforeShow)
{
    const QString preferencesPath = workFolder.filePath(QString::fromLatin1(kPreferencesFile));
    LinkSearch search;
    search.commandLine = linkLibraryArgument(QCoreApplication::arguments());
    search.cardFolder = QCoreApplication::applicationDirPath();
    search.remembered = readPreferences(preferencesPath).linkLibrary;
    search.runningProgramFolders = &runningProgramFolders;
    // Each candidate is loaded once: the one that passed is the one kept.
    std::unique_ptr<LoadedLinkLibrary> loaded;
    const LinkChoice atStart = chooseLinkLibrary(search, [&loaded](const QString &path) {
        loaded = std::make_unique<LoadedLinkLibrary>(QStringList{path});
        return loaded->state();
    });
    if (atStart.step != LinkChoice::Step::Load)
        loaded.reset();

    // The library outlives the link, and the link the window.
    SwappableLinkLibrary library(std::move(loaded));
    ChatLink link(library);
    MainWindow window(link, kSendPatience, workFolder, kFollowPace);
    auto *chooser = new LinkLibraryChooser(window, library, link, preferencesPath);
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(&window, &MainWindow::shutDown, &app, &QCoreApplication::quit);
    if (beforeShow)
        beforeShow(window);
    window.show();
    chooser->begin(atStart);
    return app.exec();
}

} // namespace card
