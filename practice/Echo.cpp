#include "Echo.h"

#include "text/Cp1252Table.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace practice {

namespace {

#ifdef _WIN32
// A race card started from Explorer or a launcher has no console, so its
// standard output goes nowhere: open a console window of its own for the
// chat. Its close box is taken away, since closing a console ends the
// process it belongs to, race card and all.
void ensureConsole()
{
    static const bool ready = [] {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (out != nullptr && out != INVALID_HANDLE_VALUE)
            return true;
        if (!AllocConsole())
            return false;
        SetConsoleTitleW(L"Practice chat room");
        SetConsoleOutputCP(CP_UTF8);
        if (const HWND console = GetConsoleWindow())
            DeleteMenu(GetSystemMenu(console, FALSE), SC_CLOSE, MF_BYCOMMAND);
        return std::freopen("CONOUT$", "w", stdout) != nullptr;
    }();
    (void)ready;
}
#else
void ensureConsole() {}
#endif

void appendUtf8(std::string &out, char16_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string utf8FromCp1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? card::kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

void printLine(std::string_view line)
{
    ensureConsole();
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace practice
