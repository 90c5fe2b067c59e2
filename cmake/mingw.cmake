# Cross-compiling for Windows with Debian's MinGW-w64, posix thread model
# (the g++-mingw-w64-<arch>-posix packages): the win32 thread model has no
# std::mutex, which Qt Test and the practice library's ticker thread need.
# Included by the per-architecture toolchain files, which set MINGW_ARCH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_ARCH})
set(_triple ${MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

# Libraries and headers come from the MinGW sysroot and the Qt built for it
# (CMAKE_PREFIX_PATH) only; programs that run during the build, Qt's moc and
# rcc included, are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
