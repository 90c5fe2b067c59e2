// A link library that only tells which copy it is: its chat is the one word
// LINK_MARKER, set when it is built. Two builds of it under the link
// library's own file name show which of them a program found.
#include "link/wadapi.h"

namespace {
TextCallback g_text = nullptr;
}

extern "C" {

long WADAPI_CALL InitDDE(char *, StatusCallback, EventCallback, TextCallback text)
{
    g_text = text;
    return 0;
}

long WADAPI_CALL DapiRegister(char *)
{
    return 0;
}

long WADAPI_CALL DapiGetAllText(char *)
{
    if (g_text)
        g_text(LINK_MARKER);
    return 0;
}

long WADAPI_CALL DapiCommunicate(char *, long, char *, char *)
{
    return 0;
}

long WADAPI_CALL DapiUnregister(char *)
{
    return 0;
}

// A build that lacks this one entry point stands for a file named as the
// link library that is not the one the card knows.
#ifndef LINK_LACKS_ENTRY_POINT
long WADAPI_CALL KillDDE(void)
{
    g_text = nullptr;
    return 0;
}
#endif

} // extern "C"
