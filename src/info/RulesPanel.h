// "Rules" lays the main window's hidden text field over the whole window
// with the rules of the game; a click on it, or typing into it, takes it
// away again.
#pragma once

#include <QObject>

class QAbstractButton;
class QPlainTextEdit;
class QWidget;

namespace card {

class RulesPanel : public QObject {
    Q_OBJECT
public:
    // rulesField is the main window's hidden rules field; the panel keeps
    // the size it was given and is moved to the window's top left corner
    // when shown.
    RulesPanel(QPlainTextEdit *rulesField, QAbstractButton *rulesButton, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRules();
    void textChanged();

    QPlainTextEdit *rulesField_;
    QWidget *textArea_;
};

} // namespace card
