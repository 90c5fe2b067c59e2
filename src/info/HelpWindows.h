// The help window "CardHelp" and the about window "AboutCard": modeless
// top-level windows, made afresh each time they open (at their design size,
// centred) and destroyed when they close. Escape closes them. The about
// window's "Open the card's folder" opens the folder of the player's files
// in the system's file manager.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QScreen;

namespace card {

class HelpWindows : public QObject {
    Q_OBJECT
public:
    // When parent is a widget, the windows centre on the screen it is on;
    // otherwise on the primary screen.
    // filesFolder is the folder of the player's files.
    explicit HelpWindows(QObject *parent, const QString &filesFolder = {});
    ~HelpWindows() override;

    // Opens the help window, or brings the open one forward.
    void showHelp();
    void closeHelp();

    // The open window, or nullptr while it is closed.
    // Only tests ask: it spares them a search of every top-level window.
    QWidget *helpWindow() const;
    QWidget *aboutWindow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAbout();
    void openOrRaise(QPointer<QWidget> &window, QWidget *(HelpWindows::*build)());
    QWidget *buildHelp();
    QWidget *buildAbout();
    void open(QWidget *window);
    static void bringForward(QWidget *window);
    void centre(QWidget *window) const;
    QScreen *screen() const;

    const QString filesFolder_;
    QPointer<QWidget> help_;
    QPointer<QWidget> about_;
};

} // namespace card
