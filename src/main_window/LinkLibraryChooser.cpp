/*
 * Turns the outcome of a library search into a question, a notice or a loaded library. begin
 * either asks about an offered file or passes the reasons for a refusal to the window's notice,
 * whose Locate button leads back to locate. A Yes to the question and a file picked in the dialog
 * both end in take, which searches again with that one path, swaps the library under the closed
 * link and reopens it. Declining, cancelling or a refused file brings the notice up, so the player
 * can try again.
 */
#include "LinkLibraryChooser.h"

#include "MainWindow.h"
#include "Preferences.h"
#include "link/ChatLink.h"
#include "link/SwappableLinkLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QtWidgets/qtwidgetsglobal.h>

#if QT_CONFIG(filedialog)
#include <QFileDialog>
#elif defined(Q_OS_WIN)
#include <windows.h>
#include <commdlg.h>
#endif

#include <QStringList>

#include <memory>

namespace card {

LinkLibraryChooser::LinkLibraryChooser(MainWindow &window, SwappableLinkLibrary &library, ChatLink &link,
                                       const QString &preferencesPath)
    : QObject(&window), window_(window), library_(library), link_(link), preferencesPath_(preferencesPath)
{
    connect(&window_, &MainWindow::locateLinkLibrary, this, &LinkLibraryChooser::locate);
}

void LinkLibraryChooser::begin(const LinkChoice &atStart)
{
    // Other steps, success included, go to warnIfLinkMissing, which returns without a notice when
    // the link has its library.
    if (atStart.step == LinkChoice::Step::Ask)
        ask(atStart);
    else
        window_.warnIfLinkMissing(refusal(atStart));
}

// Collects independent sentences, so several can apply at once. A command line naming a file that
// is not there gives "There is no file ..." followed by the sentence that no other library is
// loaded this time. With nothing to tell the result is empty, which callers take as no reason.
QString LinkLibraryChooser::refusal(const LinkChoice &choice) const
{
    QStringList told;
    const QString file = QDir::toNativeSeparators(choice.path);
    if (choice.step == LinkChoice::Step::None && !choice.path.isEmpty()) {
        if (const QString why = fileRefusal(file, choice.refused); !why.isEmpty())
            told << why;
    }
    if (choice.step == LinkChoice::Step::None && choice.from == LinkChoice::From::CommandLine) {
        if (choice.refused == LinkFileState::NoValue)
            told << tr("The race card was started with --link-library but no file: it loads no chat link "
                       "library this time.");
        else
            told << tr("The race card was started with --link-library: it loads no other chat link library "
                       "this time.");
    }
    // Not tied to the step: this and the remembered file below can also explain why a question is
    // being asked.
    if (!choice.failedBesideCard.isEmpty())
        told << fileRefusal(QDir::toNativeSeparators(choice.failedBesideCard), choice.besideCardState)
                    + QLatin1Char(' ') + tr("It lies beside the race card.");
    if (!choice.goneRemembered.isEmpty()) {
        const QString gone = QDir::toNativeSeparators(choice.goneRemembered);
        // A file still there that no longer loads is a different trouble from a
        // moved client, and the player looks for it differently.
        if (choice.rememberedNotFullyQualified)
            told << tr("The chat link library the race card used before, %1, is not named by a full path "
                       "(a drive and its folders), so the race card does not load it.")
                        .arg(gone);
        else if (QFileInfo(choice.goneRemembered).isFile())
            told << tr("The chat link library the race card used before, %1, can no longer be used.").arg(gone);
        else
            told << tr("The chat link library the race card used before, %1, is not there any more.").arg(gone);
    }
    return told.join(QLatin1Char(' '));
}

QString LinkLibraryChooser::fileRefusal(const QString &file, LinkFileState state) const
{
    switch (state) {
    case LinkFileState::Usable:
    // NoValue has no file to name; refusal words that case itself.
    case LinkFileState::NoValue:
        return {};
    case LinkFileState::NotFullyQualified:
        return tr("%1 is not a full path (a drive and its folders, such as C:\\...): the race card loads "
                  "no library from it.")
            .arg(file);
    case LinkFileState::Missing:
        return tr("There is no file %1.").arg(file);
    case LinkFileState::WrongName:
        // Both values go into one arg call, so a "%2" inside the file's own path is not taken for
        // a placeholder.
        return tr("%1 is not the chat link library: that file is named %2.")
            .arg(file, QString::fromLatin1(kLinkLibraryName));
    case LinkFileState::NotALibrary:
        return tr("%1 is not the chat link library: it cannot be loaded as a library "
                  "(it may be damaged, or made for another system).")
            .arg(file);
    case LinkFileState::LacksEntryPoint:
        return tr("%1 is not the chat link library the race card knows: it lacks calls the race "
                  "card needs.")
            .arg(file);
    case LinkFileState::Changed:
        return tr("%1 changed while the race card was loading it, so it did not load it.").arg(file);
    }
    return {};
}

QString LinkLibraryChooser::askReason(const LinkChoice &choice) const
{
    using Why = TrustVerdict::Why;
    const QString file = QDir::toNativeSeparators(choice.path);
    // The cases that break share the closing text about a running program; the others return their
    // own.
    switch (choice.why) {
    case Why::None:
    case Why::NotFullyQualified:
    case Why::BesideProgram:
        break;
    case Why::NetworkPlace:
        return tr("%1 lies on a network place. The race card loads a library from there only when you "
                  "say so, each time it starts.")
            .arg(file);
    case Why::RemovablePlace:
        return tr("%1 lies on a removable drive. The race card loads a library from there only when you "
                  "say so, each time it starts.")
            .arg(file);
    case Why::Elevated:
        return tr("The race card is running as administrator, so it loads only a library you confirm now: "
                  "%1.")
            .arg(file);
    case Why::NotYetKnown:
        return tr("The race card used %1 before, but has not yet noted what that file was. Say yes if it "
                  "is still the chat client's own, and the race card will notice if it changes.")
            .arg(file);
    case Why::Changed: {
        // changes is a set of flags: SizeChanged with ContentChanged reads "its size, its
        // content".
        QStringList what;
        if (choice.changes & SizeChanged)
            what << tr("its size");
        if (choice.changes & ModifiedChanged)
            what << tr("its date");
        if (choice.changes & ContentChanged)
            what << tr("its content");
        return tr("%1 has changed since the race card last used it (%2). The chat client may have been "
                  "updated, or the file replaced.")
            .arg(file, what.join(QStringLiteral(", ")));
    }
    }
    return tr("The race card found it beside a program you are running, such as the chat "
              "client. It reads the chat and sends your bets through it.");
}

void LinkLibraryChooser::ask(const LinkChoice &choice)
{
    // Copied, because open() returns at once and the handler below runs later, when the caller's
    // choice may be gone.
    const QString path = choice.path;
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // Named by the program it lies beside, when the search found it there:
    // a player knows the chat client by name, and a test program by its.
    const QString question = choice.besideProgram.isEmpty()
        ? tr("Use the chat link library in %1?").arg(folder)
        : tr("Use the chat link library in %1, found beside %2, which is running?").arg(folder, choice.besideProgram);
    auto *box = new QMessageBox(QMessageBox::Question, window_.windowTitle(), question,
                                QMessageBox::Yes | QMessageBox::No, &window_);
    box->setObjectName(QStringLiteral("UseLinkLibrary"));
    // Why the card asks again, when it had one remembered, then why it asks.
    const QString why = refusal(choice);
    const QString reason = askReason(choice);
    box->setInformativeText(why.isEmpty() ? reason : why + QLatin1Char(' ') + reason);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(QMessageBox::Yes);
    // Anything but Yes counts as a refusal. The notice then gets only why, not the reason for
    // asking, which made sense only with the question.
    connect(box, &QMessageBox::finished, this, [this, box, path, why] {
        if (box->clickedButton() == box->button(QMessageBox::Yes))
            take(path);
        else
            window_.warnIfLinkMissing(why);
    });
    box->open();
}

void LinkLibraryChooser::locate()
{
    // The Locate button's signal is queued, so the state is checked again on arrival.
    if (library_.available())
        return;
    const QString name = QString::fromLatin1(kLinkLibraryName);
    const QString title = tr("Locate the chat link library, %1").arg(name);
    const QString filter = tr("Chat link library (%1)").arg(name);
#if QT_CONFIG(filedialog)
    auto *dialog = new QFileDialog(&window_, title);
    dialog->setObjectName(QStringLiteral("LocateLinkLibrary"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(filter);
    connect(dialog, &QFileDialog::fileSelected, this, &LinkLibraryChooser::take);
    // Pressing Locate closed the notice, so a cancelled dialog shows it again; otherwise nothing
    // would say that bets cannot go out.
    connect(dialog, &QFileDialog::rejected, this, [this] { window_.warnIfLinkMissing(); });
    dialog->open();
#elif defined(Q_OS_WIN)
    // The players' Qt is built without its own file dialog: Windows' own
    // serves, and is what players know. It keeps the current folder, where
    // the settings file lives, as it was.
    std::wstring file(32768, L'\0');
    const std::wstring titleText = title.toStdWString();
    // Windows expects pairs of label and pattern, each ended by a zero, and one more zero after
    // the last. The two added here end the pair; the string's own terminator is the third.
    std::wstring filterText = filter.toStdWString() + L'\0' + name.toStdWString() + L'\0';
    // The structure only points into file, titleText and filterText, so these must stay alive and
    // unresized until the call returns.
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = reinterpret_cast<HWND>(window_.winId());
    dialog.lpstrFilter = filterText.c_str();
    dialog.lpstrFile = file.data();
    // Counted in characters, not bytes.
    dialog.nMaxFile = DWORD(file.size());
    dialog.lpstrTitle = titleText.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
    // False on cancel and on failure alike; both lead to the notice.
    if (GetOpenFileNameW(&dialog))
        take(QDir::fromNativeSeparators(QString::fromWCharArray(file.c_str())));
    else
        window_.warnIfLinkMissing();
#else
    window_.warnIfLinkMissing(tr("This race card has no file dialog: copy %1 beside it.").arg(name));
#endif
}

void LinkLibraryChooser::take(const QString &path)
{
    // The file is loaded once: the library that passed the check is the one
    // kept; a file refused is let go again, so the player can mend it and
    // choose it once more.
    LinkSearch search;
    // Only the chosen path is set; the rest of the search keeps its defaults.
    search.chosen = path;
    FoundLinkLibrary found = findLinkLibrary(search);
    const LinkChoice &choice = found.choice;
    // A library already in place is never replaced: the one just loaded is dropped with found.
    if (!found.library || library_.available()) {
        window_.warnIfLinkMissing(refusal(choice));
        return;
    }
    // What the file was as it loaded, read from the file that loaded.
    const FileIdentity identity = found.library->identity();
    // The link over the old library is closed before the new one takes its
    // place, so that the new library's first call is InitDDE; opening the
    // link again runs start-up's calls on it.
    link_.close();
    // The move empties found.library, which is why identity was taken before it. choice still
    // refers into found and stays valid.
    library_.replace(std::move(found.library));
    link_.open();
    // A choice not marked remember is used without being written. A failed write is only told to
    // the player: the library stays in use for this run.
    if (choice.remember && !writeLinkLibrary(preferencesPath_, choice.path, identity))
        window_.tellPreferencesNotSaved();
    // The notice may still be open from an earlier warning and is now out of date. It is found by
    // the object name warnIfLinkMissing gives it.
    if (auto *notice = window_.findChild<QMessageBox *>(QStringLiteral("LinkMissing")))
        notice->close();
}

} // namespace card
