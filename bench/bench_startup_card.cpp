// The race card's own start-up, as main() runs it, ending at the first
// paint of the main window. Run by scripts/linux/bench_startup.sh.
#include "bench_startup.h"

#include "main_window/RaceCardApp.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    card::prepareApplication();
    QApplication app(argc, argv);
    return card::runRaceCard(app, QDir::current(), [](QWidget &window) { new FirstPaint(&window); });
}
