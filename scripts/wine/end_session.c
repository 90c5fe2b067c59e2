/* Ends the Windows session for one program as Windows does at logoff, for
 * the checks from outside. The program is the one whose visible top-level
 * windows carry the caption given (its main window, and a dialog over it).
 * Each of its top-level windows, hidden ones too, is asked
 * WM_QUERYENDSESSION; then each window still there is told WM_ENDSESSION;
 * and once those are handled the program is ended, as Windows may end it
 * at once. So what the program leaves is what it did while it handled the
 * messages. Prints what it saw, a line a step.
 *
 *   end_session.exe CAPTION
 *
 * Exit status 0 when the session ended; 1 when the program refused to let
 * it end; 2 when no window of that caption, or windows of more than one
 * program, were found, or the program hung on a message. */
#include <windows.h>

#include <stdio.h>

/* Long enough for a program that writes its files; a hung one fails. */
#define ANSWER_LIMIT_MS 30000
#define MAX_WINDOWS 64

struct search {
    const wchar_t *caption; /* the main window's, to find the program */
    DWORD process;          /* then the program's windows */
    HWND found[MAX_WINDOWS];
    int count;
};

static BOOL CALLBACK by_caption(HWND window, LPARAM context)
{
    struct search *s = (struct search *)context;
    wchar_t title[256];
    if (IsWindowVisible(window) && GetWindowTextW(window, title, 256) > 0 && wcscmp(title, s->caption) == 0
        && s->count < MAX_WINDOWS)
        s->found[s->count++] = window;
    return TRUE;
}

static BOOL CALLBACK by_process(HWND window, LPARAM context)
{
    struct search *s = (struct search *)context;
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    if (id == s->process && s->count < MAX_WINDOWS)
        s->found[s->count++] = window;
    return TRUE;
}

/* Says why a message did not reach a window; false when the program
 * hung, which fails the run. */
static int unreached(HWND window, const char *message)
{
    DWORD error = GetLastError();
    wchar_t kind[128] = L"";
    GetClassNameW(window, kind, 128);
    if (error == ERROR_TIMEOUT) {
        printf("%s went unanswered within %d ms (window of class %ls)\n", message, ANSWER_LIMIT_MS, kind);
        return 0;
    }
    printf("%s did not reach a window of class %ls (Windows error %lu)\n", message, kind, error);
    return 1;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: end_session.exe CAPTION\n");
        return 2;
    }
    struct search s = {argv[1], 0, {0}, 0};
    EnumWindows(by_caption, (LPARAM)&s);
    if (s.count == 0) {
        printf("no window of that caption\n");
        return 2;
    }
    GetWindowThreadProcessId(s.found[0], &s.process);
    for (int i = 1; i < s.count; ++i) {
        DWORD id = 0;
        GetWindowThreadProcessId(s.found[i], &id);
        if (id != s.process) {
            printf("windows of that caption belong to more than one program\n");
            return 2;
        }
    }
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, s.process);
    if (!process) {
        printf("cannot reach the program of that window (Windows error %lu)\n", GetLastError());
        return 2;
    }
    s.count = 0;
    EnumWindows(by_process, (LPARAM)&s);
    printf("the program's top-level windows: %d\n", s.count);

    DWORD_PTR answer = TRUE;
    for (int i = 0; i < s.count && answer; ++i) {
        if (!IsWindow(s.found[i]))
            continue;
        if (!SendMessageTimeoutW(s.found[i], WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                                 ANSWER_LIMIT_MS, &answer)) {
            if (!unreached(s.found[i], "WM_QUERYENDSESSION"))
                return 2;
            answer = TRUE;
        }
    }
    printf("WM_QUERYENDSESSION answered %s\n", answer ? "TRUE: the session may end" : "FALSE: the program refused");
    /* Windows tells every window whether the session ends after all. */
    int told = 0;
    for (int i = 0; i < s.count; ++i) {
        DWORD_PTR ignored = 0;
        if (!IsWindow(s.found[i]))
            continue;
        if (!SendMessageTimeoutW(s.found[i], WM_ENDSESSION, answer ? TRUE : FALSE, ENDSESSION_LOGOFF,
                                 SMTO_ABORTIFHUNG, ANSWER_LIMIT_MS, &ignored)) {
            if (!IsWindow(s.found[i]))
                continue; /* it closed meanwhile */
            if (!unreached(s.found[i], "WM_ENDSESSION"))
                return 2;
            continue;
        }
        ++told;
    }
    printf("WM_ENDSESSION(%s) handled by the %d windows still there\n", answer ? "TRUE" : "FALSE", told);
    if (!answer)
        return 1;
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
        printf("the program had ended by itself\n");
    } else {
        TerminateProcess(process, 0);
        WaitForSingleObject(process, ANSWER_LIMIT_MS);
        printf("the program was still running: ended, as Windows ends it\n");
    }
    CloseHandle(process);
    return 0;
}
