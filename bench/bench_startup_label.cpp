// A plain window with one line of text: the yardstick of bench_startup_minimal
// plus the font system, which any window that shows text loads. Set against
// it, the race card's figures show what its own controls cost. Run by
// scripts/bench_startup.sh.
#include "bench_startup.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(250, 441); // the race card's size
    new QLabel(QStringLiteral("Runners"), &window);
    new FirstPaint(&window);
    window.show();
    return app.exec();
}
