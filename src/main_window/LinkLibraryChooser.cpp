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
    if (atStart.step == LinkChoice::Step::Ask)
        ask(atStart);
    else
        window_.warnIfLinkMissing(refusal(atStart));
}

QString LinkLibraryChooser::refusal(const LinkChoice &choice) const
{
    const QString file = QDir::toNativeSeparators(choice.path);
    if (choice.step == LinkChoice::Step::None && !choice.path.isEmpty()) {
        switch (choice.refused) {
        case LinkFileState::Usable:
            break;
        case LinkFileState::NotAbsolute:
        case LinkFileState::Missing:
            return tr("There is no file %1.").arg(file);
        case LinkFileState::WrongName:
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
        }
    }
    if (choice.goneRemembered.isEmpty())
        return {};
    const QString gone = QDir::toNativeSeparators(choice.goneRemembered);
    // A file still there that no longer loads is a different trouble from a
    // moved client, and the player looks for it differently.
    if (QFileInfo(choice.goneRemembered).isFile())
        return tr("The chat link library the race card used before, %1, can no longer be used.").arg(gone);
    return tr("The chat link library the race card used before, %1, is not there any more.").arg(gone);
}

void LinkLibraryChooser::ask(const LinkChoice &choice)
{
    const QString path = choice.path;
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    auto *box = new QMessageBox(QMessageBox::Question, window_.windowTitle(),
                                tr("Use the chat link library in %1?").arg(folder),
                                QMessageBox::Yes | QMessageBox::No, &window_);
    box->setObjectName(QStringLiteral("UseLinkLibrary"));
    // Why the card asks again, when it had one remembered.
    const QString why = refusal(choice);
    const QString found = tr("The race card found it beside a program you are running, such as the chat "
                             "client. It reads the chat and sends your bets through it.");
    box->setInformativeText(why.isEmpty() ? found : why + QLatin1Char(' ') + found);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(QMessageBox::Yes);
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
    connect(dialog, &QFileDialog::rejected, this, [this] { window_.warnIfLinkMissing(); });
    dialog->open();
#elif defined(Q_OS_WIN)
    // The players' Qt is built without its own file dialog: Windows' own
    // serves, and is what players know. It keeps the current folder, where
    // the settings file lives, as it was.
    std::wstring file(32768, L'\0');
    const std::wstring titleText = title.toStdWString();
    std::wstring filterText = filter.toStdWString() + L'\0' + name.toStdWString() + L'\0';
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = reinterpret_cast<HWND>(window_.winId());
    dialog.lpstrFilter = filterText.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DWORD(file.size());
    dialog.lpstrTitle = titleText.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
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
    // The file is loaded once: the library that passed the check is the one kept.
    std::unique_ptr<LoadedLinkLibrary> loaded;
    LinkSearch search;
    search.chosen = path;
    const LinkChoice choice = chooseLinkLibrary(search, [&loaded](const QString &candidate) {
        loaded = std::make_unique<LoadedLinkLibrary>(QStringList{candidate});
        return loaded->state();
    });
    if (choice.step != LinkChoice::Step::Load || !loaded || !loaded->available()
        || !library_.replace(std::move(loaded))) {
        window_.warnIfLinkMissing(refusal(choice));
        return;
    }
    // The link was opened at start-up over no library, so closing it calls
    // nothing; opening it again runs start-up's calls on the new library.
    link_.close();
    link_.open();
    if (choice.remember) {
        Preferences preferences = readPreferences(preferencesPath_);
        preferences.linkLibrary = choice.path;
        writePreferences(preferencesPath_, preferences);
    }
    if (auto *notice = window_.findChild<QMessageBox *>(QStringLiteral("LinkMissing")))
        notice->close();
}

} // namespace card
