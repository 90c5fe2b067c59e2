/*
 * Walks the top-level windows with EnumWindows, handing lookAt the wanted process and caption
 * through the callback's context, then restores and raises the window it left in the shared
 * Search.
 */
#include "BringForward.h"

#include <windows.h>

#include <string>

namespace card {

namespace {

struct Search {
    DWORD pid;
    std::wstring caption;
    HWND found = nullptr;
};

BOOL CALLBACK lookAt(HWND window, LPARAM context)
{
    auto *search = reinterpret_cast<Search *>(context);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->pid || GetWindow(window, GW_OWNER) || !IsWindowVisible(window))
        return TRUE;
    wchar_t text[256] = {};
    GetWindowTextW(window, text, int(std::size(text)));
    if (search->caption != text)
        return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

bool bringWindowForward(qint64 pid, const QString &caption)
{
    Search search{DWORD(pid), caption.toStdWString()};
    // EnumWindows also returns FALSE when lookAt stops it at a match, so search.found, not the
    // return value, tells whether there was one.
    EnumWindows(lookAt, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return false;
    if (IsIconic(search.found))
        ShowWindow(search.found, SW_RESTORE);
    return SetForegroundWindow(search.found) != FALSE;
}

} // namespace card
