# Cross-build of the whole program for 64-bit Windows against the SDK that
# tools/windows-sdk.sh makes (Qt, FFmpeg, SDL2, libcurl and ICU as DLLs):
#
#   cmake -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/windows-sdk.cmake \
#     -DKORVANE_WINDOWS_SDK=<the prefix the script printed> -DKORVANE_TESTS=OFF
#
# (tools/windows-package.sh does this and packs the result.) Qt's own
# toolchain file in the SDK brings MinGW-w64, the SDK's search paths and
# Debian's Qt 6.4.2 as the host tools (moc, rcc, qmlcachegen).
if(NOT KORVANE_WINDOWS_SDK)
  set(KORVANE_WINDOWS_SDK "$ENV{KORVANE_WINDOWS_SDK}")
endif()
if(NOT EXISTS "${KORVANE_WINDOWS_SDK}/lib/cmake/Qt6/qt.toolchain.cmake")
  message(FATAL_ERROR "KORVANE_WINDOWS_SDK (\"${KORVANE_WINDOWS_SDK}\") is not a Windows SDK made by tools/windows-sdk.sh")
endif()
# try_compile projects read this file again and need the prefix too.
set(ENV{KORVANE_WINDOWS_SDK} "${KORVANE_WINDOWS_SDK}")
include("${KORVANE_WINDOWS_SDK}/lib/cmake/Qt6/qt.toolchain.cmake")
