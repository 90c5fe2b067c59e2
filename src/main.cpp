#include "link/LibraryLink.h"
#include "main_window/DazaRovu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    card::LibraryLink link;
    card::DazaRovu window(link);
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(&window, &card::DazaRovu::shutDown, &app, &QCoreApplication::quit);
    window.show();
    window.warnIfLinkMissing();
    return app.exec();
}
