# 32-bit Windows: the chat client and its link library are 32-bit, so this
# is the race card players run.
set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
