#include "app/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(WantsAutoplay, OnlyAnArgumentThatIsExactlyTheFlag)
{
    struct Case {
        std::vector<std::string> args;
        bool wanted;
    };
    for (const Case& c : {Case{{"korvane"}, false},
                          Case{{"korvane", "--autoplay"}, true},
                          Case{{"--autoplay"}, true},  // even in the program path's place
                          Case{{"korvane", "x", "--autoplay", "y"}, true},
                          Case{{"korvane", "--AUTOPLAY"}, false},
                          Case{{"korvane", "--autoplay "}, false},
                          Case{{"korvane", "-autoplay"}, false},
                          Case{{"korvane", "--autoplay=1"}, false},
                          Case{{}, false}}) {
        std::vector<char*> argv;
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        EXPECT_EQ(korvane::wants_autoplay(static_cast<int>(argv.size()), argv.data()), c.wanted)
            << (c.args.empty() ? "" : c.args.back());
    }
}
