/* A stand-in for the chat client in the link library checks: a program that
 * runs from a folder holding wadapi.dll, as the client does, and stays until
 * it is asked to close (taskkill without /f). What the card looks for is a
 * running program of the same user with the library beside it, nothing
 * more, so a message box is enough. */
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    MessageBoxW(NULL, L"Standing in for the chat client.", L"Stand-in chat client", MB_OK);
    return 0;
}
