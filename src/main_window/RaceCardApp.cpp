#include "RaceCardApp.h"

#include "CardFolders.h"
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

#include <optional>

namespace card {

namespace {

// The value of --link-library PATH (or --link-library=PATH), as given: a
// path that is not fully qualified is refused, not made whole against the
// folder the card was started in. nullopt when the option is not there.
std::optional<QString> linkLibraryArgument(const QStringList &arguments)
{
    bool given = false;
    const QString value = optionValue(arguments, QStringLiteral("--link-library"), &given);
    return given ? std::optional<QString>(value) : std::nullopt;
}

} // namespace

void prepareApplication()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
    // %APPDATA%\Corvenna\Race Card on Windows.
    QCoreApplication::setOrganizationName(QStringLiteral("Corvenna"));
    QCoreApplication::setApplicationName(QStringLiteral("Race Card"));
}

int runRaceCard(QApplication &app, const QDir &folder, const std::function<void(QWidget &)> &beforeShow)
{
    CardFiles files;
    files.workFolder = files.dataFolder = folder.absolutePath();
    return runRaceCard(app, files, beforeShow);
}

int runRaceCard(QApplication &app, const CardFiles &files, const std::function<void(QWidget &)> &beforeShow)
{
    const QDir dataFolder(files.dataFolder);
    const QString preferencesPath = dataFolder.filePath(QString::fromLatin1(kPreferencesFile));
    LinkSearch search;
    const std::optional<QString> named = linkLibraryArgument(QCoreApplication::arguments());
    search.commandLineGiven = named.has_value();
    search.commandLine = named.value_or(QString());
    search.cardFolder = QCoreApplication::applicationDirPath();
    const Preferences preferences = readPreferences(preferencesPath);
    search.remembered = preferences.linkLibrary;
    search.rememberedIdentity = preferences.linkLibraryIdentity;
    search.facts = systemTrustFacts();
    search.runningProgramFolders = &runningProgramFolders;
    search.programIn = &runningProgramIn;
    FoundLinkLibrary found = findLinkLibrary(search);
    const LinkChoice atStart = found.choice;

    // The library outlives the link, and the link the window.
    SwappableLinkLibrary library(std::move(found.library));
    ChatLink link(library);
    // A library an older card named in the folder the card was started in
    // is never searched: only its Follow is taken (MainWindow).
    MainWindow window(link, kSendPatience, WindowFolders(QDir(files.workFolder), dataFolder, files.olderPreferences),
                      kFollowPace);
    auto *chooser = new LinkLibraryChooser(window, library, link, preferencesPath);
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(&window, &MainWindow::shutDown, &app, &QCoreApplication::quit);
    if (beforeShow)
        beforeShow(window);
    window.show();
    window.tellUnwritableFolders(files);
    chooser->begin(atStart);
    return app.exec();
}

} // namespace card
