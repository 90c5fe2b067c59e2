// The race card's own start-up, as main() runs it, ending at the first
// paint of the main window. Run by scripts/linux/bench_startup.sh. The
// player's files and the one-card lock live in the folder it runs in (the
// bench's empty folder), as "--data-folder ." would put them.
#include "bench_startup.h"

#include "main_window/CardFolders.h"
#include "main_window/OneCard.h"
#include "main_window/RaceCardApp.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    card::prepareApplication();
    QApplication app(argc, argv);
    const card::FolderFacts facts = card::systemFolderFacts(QDir::currentPath());
    const card::OneCardLock lock(facts.perUser);
    if (lock.outcome() == card::OneCardLock::Outcome::AnotherRunning)
        return 0;
    return card::runRaceCard(app, card::placeCardFiles(facts), [](QWidget &window) { new FirstPaint(&window); });
}
