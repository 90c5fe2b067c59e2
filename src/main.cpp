#include "main_window/RaceCardApp.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    card::prepareApplication();
    QApplication app(argc, argv);
    // Players find DazaRovu.ini and temp.tmp in the folder they start the
    // card from, as they always have.
    return card::runRaceCard(app, QDir::current());
}
