// Loads the link library as the race card does by default, from beside
// this program alone, and prints the chat it gives (a
// marker library's chat names the copy); nothing when none loads.
#include "link/LoadedLinkLibrary.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

QByteArray chat;

void WADAPI_CALL onText(const char *text)
{
    chat = text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the program's folder comes from here
    card::LoadedLinkLibrary library;
    if (!library.available()) {
        std::fputs(qPrintable(library.errorString()), stderr);
        return 0;
    }
    char title[] = "RaceCard";
    library.initDDE(title, nullptr, nullptr, onText);
    library.getAllText(title);
    library.kill();
    std::fputs(chat.constData(), stdout);
    return 0;
}
