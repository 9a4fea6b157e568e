# Cross-compiling for 64-bit Windows with Debian's mingw-w64. The win32
# threads flavour of the compiler is taken when it is there: the program
# uses no threads, and so needs no threads library either.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QOR_MINGW_PREFIX x86_64-w64-mingw32)
if(NOT CMAKE_CXX_COMPILER)
  find_program(QOR_MINGW_CXX NAMES ${QOR_MINGW_PREFIX}-g++-win32 ${QOR_MINGW_PREFIX}-g++-posix
                                   ${QOR_MINGW_PREFIX}-g++ REQUIRED)
  set(CMAKE_CXX_COMPILER ${QOR_MINGW_CXX})
endif()
set(CMAKE_RC_COMPILER ${QOR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QOR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
