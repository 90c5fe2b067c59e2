// "Rules" lays the main window's rules field over the whole window with the
// rules of the game; a click on it, or typing into it, takes it away again.
// The field is made from the layout table on the first "Rules" click, since
// most evenings never open it.
#pragma once

#include <QObject>

class QAbstractButton;
class QPlainTextEdit;
class QWidget;

namespace card {

class RulesPanel : public QObject {
    Q_OBJECT
public:
    // window is the main window, which gets the rules field as its child;
    // the field keeps its table size and is moved to the window's top left
    // corner when shown.
    RulesPanel(QWidget *window, QAbstractButton *rulesButton, QObject *parent);

    // The rules field, or nullptr before the first "Rules" click.
    // Only tests ask, to see that the field waits for that click.
    QPlainTextEdit *rulesField() const { return rulesField_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRules();
    void makeRulesField();
    void textChanged();

    QWidget *window_;
    QPlainTextEdit *rulesField_ = nullptr;
    QWidget *textArea_ = nullptr;
};

} // namespace card
