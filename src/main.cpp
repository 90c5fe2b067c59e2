#include "main_window/RaceCardApp.h"

#ifdef _WIN32
#include "win/SafeLibrarySearch.h"
#endif

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
#ifdef _WIN32
    // Before anything loads a library by name (Qt's plugins, or the link
    // library's own dependencies). The libraries racecard.exe imports were
    // loaded by Windows already, from the program's folder first.
    card::restrictLibrarySearch();
#endif
    card::prepareApplication();
    QApplication app(argc, argv);
    // Players find DazaRovu.ini and temp.tmp in the folder they start the
    // card from, as they always have.
    return card::runRaceCard(app, QDir::current());
}
