# 64-bit Windows: the same sources, for playing and testing under Wine on a
# machine that runs no 32-bit programs.
set(MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
