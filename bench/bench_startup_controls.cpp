// A plain window with the race card's own controls, made from the same
// layout table, and nothing behind them: no link library looked for or
// trusted, no settings read, no panels. Set against it, the race card's
// figures show what its own start-up work costs, apart from what its
// controls cost. Run by scripts/linux/bench_startup.sh.
#include "bench_startup.h"

#include "controls/ControlFactory.h"
#include "controls/Layout.h"
#include "main_window/RaceCardApp.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    card::prepareApplication();
    QApplication app(argc, argv);
    QWidget window;
    card::applyWindowRow(&window, card::mainWindowRow());
    window.setFixedSize(window.size());
    card::createControls(&window, card::mainWindowControls());
    window.move(card::toPixels(card::kDesignLeft), card::toPixels(card::kDesignTop));
    new FirstPaint(&window);
    window.show();
    return app.exec();
}
