// A plain window with one line of text: the least a window that shows text
// costs, the font system included, and the yardstick for the race card's
// start-up. Set against it, the race card's figures show what its own
// controls cost. Run by scripts/linux/bench_startup.sh.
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
