#include "RaceCardApp.h"

#include "DazaRovu.h"
#include "link/LibraryLink.h"

#include <QApplication>

namespace card {

int runRaceCard(QApplication &app, const std::function<void(QWidget &)> &beforeShow)
{
    LibraryLink link;
    DazaRovu window(link);
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(&window, &DazaRovu::shutDown, &app, &QCoreApplication::quit);
    if (beforeShow)
        beforeShow(window);
    window.show();
    window.warnIfLinkMissing();
    return app.exec();
}

} // namespace card
