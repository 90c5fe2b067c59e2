// The least a Qt Widgets program does to show a window, without text: set
// against bench_startup_label it shows what the font system costs. Run by
// scripts/linux/bench_startup.sh.
#include "bench_startup.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(250, 441); // the race card's size
    new FirstPaint(&window);
    window.show();
    return app.exec();
}
