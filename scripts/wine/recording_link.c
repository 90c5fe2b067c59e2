/* A link library for the checks from outside: it writes down each entry
 * point the card calls, one name a line, in the file that
 * RECORDING_LINK_LOG names (a Windows path), and hands each call on to the
 * link library that RECORDING_LINK_TO names (the practice library, say);
 * without one, its chat stays empty and every message is taken. Built as
 * wadapi.dll and placed beside racecard.exe, it shows whether the card
 * closed the link in order. */
#include "link/wadapi.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

static TextCallback text_callback;
static HMODULE next_library;

/* Opened and closed each time, so the line is on disk even if the program
 * is ended the moment after. */
static void note(const char *name)
{
    const char *path = getenv("RECORDING_LINK_LOG");
    FILE *log = path ? fopen(path, "a") : NULL;
    if (!log)
        return;
    fprintf(log, "%s\n", name);
    fclose(log);
}

/* The library's entry point of that name, or NULL to answer alone. */
static FARPROC next(const char *name)
{
    if (!next_library) {
        wchar_t path[MAX_PATH];
        DWORD length = GetEnvironmentVariableW(L"RECORDING_LINK_TO", path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return NULL;
        next_library = LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!next_library)
            return NULL;
    }
    return GetProcAddress(next_library, name);
}

long WADAPI_CALL InitDDE(char *title, StatusCallback status, EventCallback event, TextCallback text)
{
    note("InitDDE");
    InitDDEFn call = (InitDDEFn)(void (*)(void))next("InitDDE");
    if (call)
        return call(title, status, event, text);
    text_callback = text;
    return 0;
}

long WADAPI_CALL DapiRegister(char *title)
{
    note("DapiRegister");
    DapiRegisterFn call = (DapiRegisterFn)(void (*)(void))next("DapiRegister");
    return call ? call(title) : 0;
}

long WADAPI_CALL DapiGetAllText(char *title)
{
    note("DapiGetAllText");
    DapiGetAllTextFn call = (DapiGetAllTextFn)(void (*)(void))next("DapiGetAllText");
    if (call)
        return call(title);
    if (text_callback)
        text_callback("");
    return 0;
}

long WADAPI_CALL DapiCommunicate(char *title, long mode, char *name, char *text)
{
    note("DapiCommunicate");
    DapiCommunicateFn call = (DapiCommunicateFn)(void (*)(void))next("DapiCommunicate");
    return call ? call(title, mode, name, text) : 0;
}

long WADAPI_CALL DapiUnregister(char *title)
{
    note("DapiUnregister");
    DapiUnregisterFn call = (DapiUnregisterFn)(void (*)(void))next("DapiUnregister");
    return call ? call(title) : 0;
}

long WADAPI_CALL KillDDE(void)
{
    note("KillDDE");
    text_callback = NULL;
    KillDDEFn call = (KillDDEFn)(void (*)(void))next("KillDDE");
    return call ? call() : 0;
}
