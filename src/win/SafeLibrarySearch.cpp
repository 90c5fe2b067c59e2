// Plain Win32, with nothing of Qt: it runs before the rest of the program.
#include "SafeLibrarySearch.h"

#include <windows.h>

// Windows 8's flags, also on Windows 7 with its update KB2533623.
#ifndef LOAD_LIBRARY_SEARCH_APPLICATION_DIR
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#endif
#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace card {

void restrictLibrarySearch()
{
    // Every Windows the card runs on has this one.
    SetDllDirectoryW(L"");
    // Looked up, not linked: a Windows 7 without the update lacks it, and
    // the program must still start there.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI *)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC found = kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
    if (!found)
        return;
    SetDefaultDllDirectoriesFn setDefault;
    static_assert(sizeof setDefault == sizeof found);
    CopyMemory(&setDefault, &found, sizeof setDefault);
    setDefault(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace card
