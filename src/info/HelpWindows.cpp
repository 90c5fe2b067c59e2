#include "HelpWindows.h"

#include "CardPicture.h"
#include "HelpLayout.h"
#include "controls/ControlFactory.h"
#include "controls/ControlNames.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

namespace card {

HelpWindows::HelpWindows(QObject *parent, const QString &filesFolder) : QObject(parent), filesFolder_(filesFolder) {}

HelpWindows::~HelpWindows()
{
    delete help_.data();
    delete about_.data();
}

QWidget *HelpWindows::helpWindow() const { return help_.data(); }
QWidget *HelpWindows::aboutWindow() const { return about_.data(); }

void HelpWindows::showHelp()
{
    openOrRaise(help_, &HelpWindows::buildHelp);
}

void HelpWindows::closeHelp()
{
    if (help_)
        help_->close();
}

void HelpWindows::showAbout()
{
    openOrRaise(about_, &HelpWindows::buildAbout);
}

// One of each window at a time: a second request brings the open one forward.
void HelpWindows::openOrRaise(QPointer<QWidget> &window, QWidget *(HelpWindows::*build)())
{
    if (window) {
        bringForward(window);
        return;
    }
    window = (this->*build)();
    open(window);
}

QWidget *HelpWindows::buildHelp()
{
    auto *window = new QWidget(nullptr, Qt::Window);
    applyWindowRow(window, helpWindowRow());
    window->setWindowIcon(cardIcon());
    createControls(window, helpWindowControls());
    connect(control<QAbstractButton>(window, controlName::kHelpOkButton), &QAbstractButton::clicked, this,
            &HelpWindows::closeHelp);
    connect(control<QAbstractButton>(window, controlName::kHelpAboutButton), &QAbstractButton::clicked, this, [this] {
        closeHelp();
        showAbout();
    });
    return window;
}

QWidget *HelpWindows::buildAbout()
{
    // A fixed border with a close button only.
    auto *window = new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                            | Qt::WindowCloseButtonHint);
    applyWindowRow(window, aboutWindowRow());
    window->setWindowIcon(cardIcon());
    window->setFixedSize(window->size());
    createControls(window, aboutWindowControls());
    auto *picture = control<QLabel>(window, controlName::kAboutPicture);
    picture->setPixmap(cardPicture(picture->size()));
    auto *ok = control<QAbstractButton>(window, controlName::kAboutOkButton);
    connect(ok, &QAbstractButton::clicked, window, &QWidget::close);
    // Space on opening closes the window, as it did before the folder's button came.
    ok->setFocus(Qt::OtherFocusReason);
    auto *folder = control<QAbstractButton>(window, controlName::kAboutFolderButton);
    const QString where = QDir::toNativeSeparators(filesFolder_);
    folder->setAccessibleName(tr("Open the card's folder"));
    folder->setAccessibleDescription(tr("Your record of bets and your choices are in %1").arg(where));
    folder->setToolTip(where);
    connect(folder, &QAbstractButton::clicked, this, [this] {
        QDir().mkpath(filesFolder_);
        QDesktopServices::openUrl(QUrl::fromLocalFile(filesFolder_));
    });
    return window;
}

void HelpWindows::open(QWidget *window)
{
    // Closing the main window ends the program even while these are open.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->installEventFilter(this);
    // Escape closes it, as it closes a dialog.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    connect(escape, &QShortcut::activated, window, &QWidget::close);
    // The native window first, so that the centring counts its frame.
    window->winId();
    centre(window);
    window->show();
}

void HelpWindows::bringForward(QWidget *window)
{
    window->raise();
    window->activateWindow();
}

bool HelpWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && (watched == help_ || watched == about_)) {
        // Forget the window at once, so that the next opening builds a new
        // one; it is deleted once its own event handling has finished.
        if (watched == help_)
            help_.clear();
        else
            about_.clear();
        watched->removeEventFilter(this);
        watched->deleteLater();
    }
    return QObject::eventFilter(watched, event);
}

void HelpWindows::centre(QWidget *window) const
{
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->geometry();
    const QSize outer = window->frameGeometry().size();
    window->move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

QScreen *HelpWindows::screen() const
{
    if (const auto *widget = qobject_cast<const QWidget *>(parent())) {
        if (QScreen *s = widget->window()->screen())
            return s;
    }
    return QGuiApplication::primaryScreen();
}

} // namespace card
