#!/usr/bin/env bash
# Runs a Windows program under Wine's 64-bit loader: the launcher of every
# test under Wine (cmake/mingw-w64.cmake makes it CTest's emulator), of the
# prefix's first start in tools/wine-test.sh, and usable by any other run.
#
#   tools/wine-run.sh PROGRAM [ARGUMENTS...]     the loader: WINELOADER, else /usr/lib/wine/wine64
#
# Address-space randomisation is turned off for Wine and every process it
# starts (the personality is inherited). Debian 12's Wine has no preloader to
# reserve the addresses Windows programs need before the kernel places
# anything, and the kernel puts the loader's heap anywhere in the gigabyte
# above the loader (0x7d000000); about one start in a thousand the heap lands
# on the range of the shared user data page (0x7ffe0000), and Wine ends the
# process at once with status 1 ("failed to map the shared user data"), before
# the program runs. Without randomisation the heap starts right after the
# loader, far below it.
#
# A status other than 0 is named on standard error, with the time taken, so
# that a run that printed nothing still says how it ended; Wine's own
# messages go to standard error as WINEDEBUG lets them.
set -u
loader="${WINELOADER:-/usr/lib/wine/wine64}"
if [ $# -eq 0 ]; then
  echo "usage: tools/wine-run.sh PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
started=$(date +%s%N)
setarch "$(uname -m)" -R "$loader" "$@"
status=$?
if [ "$status" -ne 0 ]; then
  elapsed=$((($(date +%s%N) - started) / 1000000))
  echo "wine-run: $1 ended with exit status $status after $elapsed ms (WINEDEBUG=${WINEDEBUG-})" >&2
fi
exit "$status"
