// Binds "Get Runners", the runner slots and the runner details to a
// RaceReader fed from the link. The filled slots are one stop of the
// keyboard's Tab order, the one last moved to (at first the lowest runner);
// the arrows, Home and End move among them.
#pragma once

#include "RaceReader.h"

#include <QObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace card {

class ChatLink;

class RacePanel : public QObject {
    Q_OBJECT
public:
    // window holds the controls named in the main window's layout table;
    // the scratch file goes to workFolder.
    RacePanel(QWidget *window, ChatLink &link, const QDir &workFolder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void getRunners();
    void runnerClicked(int index);
    void showSlots();
    void moveKeyboardStop(int index, bool focus);
    void nameDetails();

    ChatLink &link_;
    RaceReader reader_;
    std::array<QLabel *, kRunnerCount + 1> slots_{}; // as the reader's slots
    int keyboardStop_ = 0; // the slot Tab stops on; 0 while none is filled
    QLineEdit *hostField_;
    QLabel *detailsBox_;
    QLabel *shownRunner_;
    QLineEdit *runnerField_;
    QPushButton *getRunnersButton_ = nullptr;
};

} // namespace card
