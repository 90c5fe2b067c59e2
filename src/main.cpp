#include "main_window/RaceCardApp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    card::prepareApplication();
    QApplication app(argc, argv);
    return card::runRaceCard(app);
}
