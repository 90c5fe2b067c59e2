#include "MainWindow.h"

#include "CardFolders.h"
#include "controls/ControlFactory.h"
#include "controls/ControlNames.h"
#include "LibraryCallHold.h"
#include "Preferences.h"
#include "Settings.h"
#include "betting/BetPanel.h"
#include "info/CardPicture.h"
#include "info/HelpWindows.h"
#include "info/RulesPanel.h"
#include "link/ChatLink.h"
#include "link/LinkLibrarySearch.h"
#include "race/RacePanel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace card {

MainWindow::MainWindow(ChatLink &link, const SendPatience &sendPatience, const WindowFolders &folders,
                       const FollowPace &followPace, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      link_(link), settingsPath_(folders.work.filePath(QString::fromLatin1(kSettingsFile))),
      preferencesPath_(folders.data.filePath(QString::fromLatin1(kPreferencesFile)))
{
    applyWindowRow(this, mainWindowRow());
    setWindowIcon(cardIcon());
    setFixedSize(size());
    createControls(this, mainWindowControls());
    move(toPixels(kDesignLeft), toPixels(kDesignTop));

    // Start-up: the link opens first; the panels and the saved position
    // need nothing from one another.
    new LibraryCallHold(link_, this);
    link_.open();
    restoreFollowing(folders.olderPreferences);
    racePanel_ = new RacePanel(this, link_, folders.work, followPace);
    restorePosition();
    auto *betPanel = new BetPanel(this, link_, sendPatience, folders.data);
    betPanel_ = betPanel;
    // Nothing the send relies on moves under it: no read of the chat
    // between its tries, and the host it goes to stays as it began.
    connect(betPanel, &BetPanel::sendingChanged, racePanel_, &RacePanel::setSending);

    using namespace controlName;
    connect(control<QCheckBox>(this, kOnTopBox), &QCheckBox::toggled, this, &MainWindow::setStayOnTop);
    new RulesPanel(this, control<QPushButton>(this, kRulesButton), this);
    help_ = new HelpWindows(this, folders.data.absolutePath());
    connect(control<QPushButton>(this, kHelpButton), &QPushButton::clicked, help_, &HelpWindows::showHelp);
    setKeyboardOrder();
    nameFields();
    // Windows' logoff and shut-down end the program with no close: the
    // window closes as a player's close does, before the process goes.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QWidget::close);
}

void MainWindow::setKeyboardOrder()
{
    // The order a player works in: a bet, the list, sending, then reading
    // the race and the rest. Tab from the last goes back to the first. The
    // quick stake comes just before the amount it adds to, as it stands
    // above it: Shift+Tab from the amount reaches it. The runner slots come
    // right after "Get Runners", since a player reads the runners right
    // after fetching them; only one of them is a stop.
    std::vector<QWidget *> order;
    using namespace controlName;
    for (const char *name : {kAmountCaption, kAmountField, kRunnerField, kBetTypeField, kAddButton, kBetList,
                             kDeleteButton, kClearButton, kSendButton, kHostField, kFollowBox, kGetRunnersButton})
        order.push_back(control<QWidget>(this, name));
    for (int i = 1; i <= kRunnerCount; ++i)
        order.push_back(control<QWidget>(this, runnerSlotName(i)));
    for (const char *name : {kHelpButton, kRulesButton, kOnTopBox})
        order.push_back(control<QWidget>(this, name));
    // Qt links only controls that take the focus, and a runner slot takes
    // it only while it is the stop: each is linked as one that does.
    std::vector<QWidget *> linkedOnly;
    for (QWidget *w : order) {
        if (w->focusPolicy() == Qt::NoFocus) {
            w->setFocusPolicy(Qt::TabFocus);
            linkedOnly.push_back(w);
        }
    }
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QWidget *w : linkedOnly)
        w->setFocusPolicy(Qt::NoFocus);
    // The window opens ready for typing an amount, not on the caption
    // ahead of it.
    control<QWidget>(this, kAmountField)->setFocus(Qt::OtherFocusReason);
}

void MainWindow::nameFields()
{
    // What a screen reader calls each field: the caption the window shows
    // over it. Names live only in the accessibility layer.
    static constexpr struct {
        const char *field;
        const char *caption;
    } kCaptions[] = {
        {controlName::kAmountField, controlName::kAmountCaption},
        {controlName::kRunnerField, controlName::kRunnerCaption},
        {controlName::kBetTypeField, controlName::kBetTypeCaption},
        {controlName::kHostField, controlName::kHostCaption},
    };
    for (const auto &entry : kCaptions) {
        QWidget *field = control<QWidget>(this, entry.field);
        auto *caption = control<QLabel>(this, entry.caption);
        const QString name = caption->text().trimmed();
        field->setAccessibleName(name);
        // Also as the field's label: on Linux, a drop-down's name is its
        // text, and screen readers name it by the label that points at it.
        caption->setBuddy(field);
        // The bet type's typing part is a field of its own to a screen
        // reader, and its drop-down a list of its own.
        if (auto *combo = qobject_cast<QComboBox *>(field)) {
            if (combo->lineEdit())
                combo->lineEdit()->setAccessibleName(name);
            combo->view()->setAccessibleName(name);
        }
    }
    control<QWidget>(this, controlName::kBetList)->setAccessibleName(tr("Bets"));
}

MainWindow::~MainWindow() = default;

void MainWindow::warnIfLinkMissing(const QString &why)
{
    if (link_.libraryAvailable())
        return;
    // Without this a player could believe that bets had gone out.
    const QString name = QString::fromLatin1(kLinkLibraryName);
    QString text = tr("The race card cannot reach the chat: it has not found the chat client's "
                      "link library, %1.\n\n"
                      "\"Get Runners\" and \"Send\" will not work until it has. Locate %1 in the "
                      "chat client's folder, or start the chat client before the race card.")
                       .arg(name);
    if (!why.isEmpty())
        text = why + QStringLiteral("\n\n") + text;
    QMessageBox *box = showNotice(this, "LinkMissing", text);
    // Alt+L presses it, as a keyboard player expects of a button.
    QPushButton *locate = box->addButton(tr("&Locate %1...").arg(name), QMessageBox::ActionRole);
    locate->setObjectName(QStringLiteral("LocateLinkLibrary"));
    // Queued: the notice closes first, and the file dialog opens over the window.
    connect(locate, &QPushButton::clicked, this, &MainWindow::locateLinkLibrary, Qt::QueuedConnection);
}

void MainWindow::tellPreferencesNotSaved()
{
    if (toldPreferencesNotSaved_)
        return;
    toldPreferencesNotSaved_ = true;
    showNotice(this, "PreferencesNotSaved",
               tr("The race card could not save your choices in %1, so it will not remember them "
                  "next time. The folder may be read-only, or the disk full.")
                   .arg(QDir::toNativeSeparators(preferencesPath_)));
}

void MainWindow::tellUnwritableFolders(const CardFiles &files)
{
    QStringList told;
    const QString data = QDir::toNativeSeparators(files.dataFolder);
    if (files.portableRefused)
        told << tr("The race card found %1 beside it, but cannot write in its own folder, so it keeps your "
                   "record of bets and your choices in %2 instead.")
                    .arg(QString::fromLatin1(kPortableMarkerFile), data);
    if (!files.dataWritable)
        told << tr("The race card cannot write in %1, so it can keep no record of the bets you send "
                   "(%2) and will not remember your choices (%3).")
                    .arg(data, QString::fromLatin1(kBetRecordFile), QString::fromLatin1(kPreferencesFile));
    if (!files.workWritable)
        told << tr("The race card cannot write in %1, the folder it was started in, so it cannot keep the "
                   "window's place (%2). Start it from a folder of your own.")
                    .arg(QDir::toNativeSeparators(files.workFolder), QString::fromLatin1(kSettingsFile));
    if (told.isEmpty())
        return;
    showNotice(this, "CardFilesNotWritable", told.join(QStringLiteral("\n\n")));
}

void MainWindow::restoreFollowing(const QString &olderPreferences)
{
    // Remembered as soon as it is changed: a card that does not close
    // cleanly still keeps the player's choice. An older card's file gives
    // its Follow alone, until this card has a file of its own.
    auto *box = control<QCheckBox>(this, controlName::kFollowBox);
    const bool fromOlder = !olderPreferences.isEmpty() && !QFileInfo::exists(preferencesPath_);
    const bool on = readPreferences(fromOlder ? olderPreferences : preferencesPath_).followListing;
    box->setChecked(on);
    // Taken over at once: the player's own file says it from now on. A
    // folder that cannot be written is told of at start.
    if (fromOlder && on)
        writeFollowListing(preferencesPath_, true);
    connect(box, &QCheckBox::toggled, this, [this](bool on) {
        if (!writeFollowListing(preferencesPath_, on))
            tellPreferencesNotSaved();
    });
}

void MainWindow::restorePosition()
{
    const std::optional<StoredPosition> stored = readSettings(settingsPath_);
    if (!stored)
        return;
    // Fit the position to the far edges of the screen it was saved on, if
    // that screen is still there, else of the window's own. A negative left
    // or top becomes 0, so a window saved on a screen left of or above the
    // primary one comes back on the primary one.
    const QPoint saved(toPixels(int(qBound(-1e9, stored->left, 1e9))), toPixels(int(qBound(-1e9, stored->top, 1e9))));
    QScreen *screen = QGuiApplication::screenAt(saved);
    if (!screen)
        screen = this->screen();
    const QRect area = screen->geometry();
    const QSize extent(toTwips(area.x() + area.width()), toTwips(area.y() + area.height()));
    const WindowPosition pos = clampToScreen(*stored, extent);
    move(toPixels(pos.left), toPixels(pos.top));
}

void MainWindow::savePosition() const
{
    writeSettings(settingsPath_, {toTwips(x()), toTwips(y())});
}

void MainWindow::setStayOnTop(bool onTop)
{
#ifdef Q_OS_WIN
    // Changes the stacking only: no move, no resize, no activation.
    SetWindowPos(reinterpret_cast<HWND>(winId()), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
#else
    // Setting the flag on the native window, not the widget, keeps it shown
    // where it is; the widget's setter would hide and re-create it.
    if (QWindow *w = windowHandle())
        w->setFlag(Qt::WindowStaysOnTopHint, onTop);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
#endif
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing cannot be cancelled, and runs once.
    event->accept();
    if (closing_)
        return;
    closing_ = true;
    hide();
    racePanel_->stopFollowing();
    link_.close();
    finishSend();
    help_->closeHelp();
    savePosition();
    Q_EMIT shutDown();
}

void MainWindow::finishSend()
{
    // A send under way ends at its next step once the link is closed; that
    // step comes now, not after the program has gone, so that the record
    // of bets says what became of every bet. Bounded: the end of a Windows
    // session waits for no one long.
    const QDeadlineTimer bound(2000);
    while (betPanel_->isSending() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

} // namespace card
