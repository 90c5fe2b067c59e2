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

#include <optional>

namespace card {

namespace {

// The value of --link-library PATH (or --link-library=PATH), as given: a
// path that is not fully qualified is refused, not made whole against the
// folder the card was started in. nullopt when the option is not there.
std::optional<QString> linkLibraryArgument(const QStringList &arguments)
{
    const QString option = QStringLiteral("--link-library");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == option)
            return i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (arguments[i].startsWith(option + u'='))
            return arguments[i].mid(option.size() + 1);
    }
    return std::nullopt;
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
    const std::optional<QString> named = linkLibraryArgument(QCoreApplication::arguments());
    search.commandLineGiven = named.has_value();
    search.commandLine = named.value_or(QString());
    search.cardFolder = QCoreApplication::applicationDirPath();
    const Preferences preferences = readPreferences(preferencesPath);
    search.remembered = preferences.linkLibrary;
    search.rememberedIdentity = preferences.linkLibraryIdentity;
    search.facts = systemTrustFacts();
    search.runningProgramFolders = &runningProgramFolders;
    FoundLinkLibrary found = findLinkLibrary(search);
    const LinkChoice atStart = found.choice;

    // The library outlives the link, and the link the window.
    SwappableLinkLibrary library(std::move(found.library));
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
