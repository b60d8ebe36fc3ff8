// Started by the tests from folders of different names (one of them deeper
// than MAX_PATH): compares the program path the system gives with the one
// the test expects, its only argument.
#include "base/shared_library.h"
#include "base/wide_text.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: program_path_probe EXPECTED-PATH\n", stderr);
        return 2;
    }
    const std::string expected = korvane::utf8_from_utf16(argv[1]);
    const std::string actual = korvane::running_program_path();
    std::printf("expected %s\nactual   %s\n", expected.c_str(), actual.c_str());
    return actual == expected ? 0 : 1;
}
