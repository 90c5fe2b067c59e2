#include "RaceCardApp.h"

#include "MainWindow.h"
#include "link/ChatLink.h"
#include "link/LoadedLinkLibrary.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>

namespace card {

void prepareApplication()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
}

int runRaceCard(QApplication &app, const QDir &workFolder, const std::function<void(QWidget &)> &beforeShow)
{
    // The library outlives the link, and the link the window.
    LoadedLinkLibrary library;
    ChatLink link(library);
    MainWindow window(link, kSendPatience, workFolder, kFollowPace);
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(&window, &MainWindow::shutDown, &app, &QCoreApplication::quit);
    if (beforeShow)
        beforeShow(window);
    window.show();
    window.warnIfLinkMissing();
    return app.exec();
}

} // namespace card
