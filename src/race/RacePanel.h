// Binds "Get Runners", the runner slots and the runner details to a
// RaceReader fed from the link.
#pragma once

#include "RaceReader.h"

#include <QObject>

class QLabel;
class QLineEdit;
class QWidget;

namespace card {

class Link;

class RacePanel : public QObject {
    Q_OBJECT
public:
    // window holds the controls named in the main window's layout table.
    RacePanel(QWidget *window, Link &link);

    const RaceReader &reader() const { return reader_; }

private:
    void getRunners();
    void runnerClicked(int index);
    void showSlots();

    Link &link_;
    RaceReader reader_;
    std::array<QLabel *, RaceReader::kSlotCount> slots_{};
    QLineEdit *hostName_;
    QLabel *formDisp_;
    QLabel *thisHorse_;
    QLineEdit *horseToBack_;
};

} // namespace card
