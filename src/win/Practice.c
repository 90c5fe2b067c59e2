/*
 * Practice.exe, beside racecard.exe in the players' zip: starts the race
 * card on the practice meeting, with the practice link library in the
 * Practice folder named on its command line and that folder as its working
 * folder and its data folder, so that the practice meeting's DazaRovu.ini,
 * RaceCard.ini, record of bets and temp.tmp stay apart from the player's
 * own, and a practice card runs beside the player's real one. The race card started by
 * itself never finds the practice library, and never remembers one named
 * this way. Plain Win32, no Qt: the zip carries the card only once.
 */
#include <windows.h>

#include <wchar.h>

/* Longest path Windows hands a program, with room to spare. */
#define PATH_ROOM 32768

static wchar_t self[PATH_ROOM];
static wchar_t card[PATH_ROOM];
static wchar_t folder[PATH_ROOM];
static wchar_t library[PATH_ROOM];
static wchar_t command[4 * PATH_ROOM];

static int fail(const wchar_t *what, const wchar_t *path)
{
    wchar_t text[PATH_ROOM + 256];
    _snwprintf(text, sizeof text / sizeof *text - 1, L"%ls\n\n%ls\n\n(Windows error %lu)", what, path,
               (unsigned long)GetLastError());
    text[sizeof text / sizeof *text - 1] = L'\0';
    MessageBoxW(NULL, text, L"Corvenna Race Card: practice meeting", MB_OK | MB_ICONWARNING);
    return 1;
}

/* out = dir + name, false when it would not fit. */
static int join(wchar_t *out, size_t room, const wchar_t *dir, const wchar_t *name)
{
    return _snwprintf(out, room, L"%ls%ls", dir, name) > 0 && wcslen(dir) + wcslen(name) < room;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR arguments, int show)
{
    (void)instance;
    (void)previous;
    (void)arguments;
    (void)show;
    DWORD length = GetModuleFileNameW(NULL, self, PATH_ROOM);
    if (length == 0 || length >= PATH_ROOM)
        return fail(L"The practice launcher cannot tell where it is.", L"");
    /* Everything is found beside the launcher, wherever the zip was unpacked. */
    wchar_t *slash = wcsrchr(self, L'\\');
    if (!slash)
        return fail(L"The practice launcher cannot tell where it is.", self);
    slash[1] = L'\0';
    if (!join(card, PATH_ROOM, self, L"racecard.exe") || !join(folder, PATH_ROOM, self, L"Practice")
        || !join(library, PATH_ROOM, self, L"Practice\\wadapi.dll"))
        return fail(L"The folder's name is too long.", self);
    if (GetFileAttributesW(card) == INVALID_FILE_ATTRIBUTES)
        return fail(L"racecard.exe is not beside the practice launcher:", card);
    if (GetFileAttributesW(library) == INVALID_FILE_ATTRIBUTES)
        return fail(L"The practice link library is missing:", library);
    /* A path holds no quote mark, so quoting each is enough. */
    if (_snwprintf(command, sizeof command / sizeof *command, L"\"%ls\" --link-library \"%ls\" --data-folder \"%ls\"",
                   card, library, folder) < 0)
        return fail(L"The folder's name is too long.", self);

    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    if (!CreateProcessW(card, command, NULL, NULL, FALSE, 0, NULL, folder, &startup, &process))
        return fail(L"The race card could not be started:", card);
    CloseHandle(process.hThread);
    /* Ends with the card, and with its exit status, for whoever started the
       practice meeting and waits for it. */
    DWORD status = 1;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return (int)status;
}
