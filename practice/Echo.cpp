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
// standard output goes nowhere: the chat then goes to a console window of
// its own, written to directly, since the C library's stdout cannot be
// pointed at a console made later. Its close box is taken away, because
// closing a console ends the process it belongs to, race card and all.
HANDLE ownConsole()
{
    static const HANDLE console = []() -> HANDLE {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (out != nullptr && out != INVALID_HANDLE_VALUE)
            return nullptr; // standard output leads somewhere: use it
        if (!AllocConsole())
            return nullptr;
        SetConsoleTitleW(L"Practice chat room");
        if (const HWND window = GetConsoleWindow())
            DeleteMenu(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND);
        const HANDLE made = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
        return made == INVALID_HANDLE_VALUE ? nullptr : made;
    }();
    return console;
}

// True when the line went to the console of our own.
bool writeToOwnConsole(std::string_view line)
{
    const HANDLE console = ownConsole();
    if (!console)
        return false;
    const int size = int(line.size());
    std::wstring wide(size_t(MultiByteToWideChar(CP_UTF8, 0, line.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(), size, wide.data(), int(wide.size()));
    wide += L"\r\n";
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr);
    return true;
}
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
#ifdef _WIN32
    if (writeToOwnConsole(line))
        return;
#endif
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace practice
