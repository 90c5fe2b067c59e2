/*
 * The chat client's link library, as this program calls it.
 *
 * The library is closed and loaded at run time (wadapi.dll on Windows,
 * libwadapi.so elsewhere). On 32-bit Windows its entry points and the
 * callbacks it calls use __stdcall; elsewhere the platform default.
 * Strings are 8-bit Windows-1252, zero-terminated, each a fresh writable
 * copy made for the one call: the library may overwrite them within their
 * length. The library calls the callbacks on the caller's thread, during
 * one of these calls.
 */
#ifndef WADAPI_H
#define WADAPI_H

#if defined(_WIN32) && !defined(_WIN64)
#define WADAPI_CALL __stdcall
#else
#define WADAPI_CALL
#endif

#if defined(_WIN32)
#define WADAPI_EXPORT __declspec(dllexport)
#else
#define WADAPI_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void(WADAPI_CALL *StatusCallback)(const char *status);
typedef void(WADAPI_CALL *EventCallback)(const char *first, long second, const char *third);
typedef void(WADAPI_CALL *TextCallback)(const char *text);

/* Function pointer types, for resolving the entry points at run time. */
typedef long(WADAPI_CALL *InitDDEFn)(char *title, StatusCallback, EventCallback, TextCallback);
typedef long(WADAPI_CALL *DapiRegisterFn)(char *title);
typedef long(WADAPI_CALL *DapiGetAllTextFn)(char *title);
typedef long(WADAPI_CALL *DapiCommunicateFn)(char *title, long mode, char *name, char *text);
typedef long(WADAPI_CALL *DapiUnregisterFn)(char *title);
typedef long(WADAPI_CALL *KillDDEFn)(void);

/* Declarations for the library's own build; the program never links them. */
#ifdef WADAPI_BUILDING_LIBRARY
WADAPI_EXPORT long WADAPI_CALL InitDDE(char *title, StatusCallback, EventCallback, TextCallback);
WADAPI_EXPORT long WADAPI_CALL DapiRegister(char *title);
WADAPI_EXPORT long WADAPI_CALL DapiGetAllText(char *title);
/* mode 2 sends text to the user called name as a private message. */
WADAPI_EXPORT long WADAPI_CALL DapiCommunicate(char *title, long mode, char *name, char *text);
WADAPI_EXPORT long WADAPI_CALL DapiUnregister(char *title);
WADAPI_EXPORT long WADAPI_CALL KillDDE(void);
#endif

#ifdef __cplusplus
}
#endif

#endif
