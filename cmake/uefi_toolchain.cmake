# MinGW's compiler makes PE32+ images with the calling convention of UEFI; none of its Windows runtime is linked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(WINDRES x86_64-w64-mingw32-windres)
set(STRIP x86_64-w64-mingw32-strip)
set(UEFI TRUE)
