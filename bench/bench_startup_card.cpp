// The race card's own start-up, as main.cpp runs it, ending at the first
// paint of the main window. Run by scripts/bench_startup.sh.
#include "bench_startup.h"

#include "link/LibraryLink.h"
#include "main_window/DazaRovu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    card::LibraryLink link;
    card::DazaRovu window(link);
    QObject::connect(&window, &card::DazaRovu::shutDown, &app, &QCoreApplication::quit);
    new FirstPaint(&window);
    window.show();
    window.warnIfLinkMissing();
    return app.exec();
}
