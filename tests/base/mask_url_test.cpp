#include "base/mask_url.h"

#include <gtest/gtest.h>

TEST(MaskUrl, HidesQueryValuesUserInfoSecretsAndFragments)
{
    struct Case {
        const char* url;
        const char* masked;
    };
    for (const Case& c : {
             Case{"http://a.example/live.m3u8", "http://a.example/live.m3u8"},
             Case{"https://a.example/x.m3u8?key=abc&sig=123", "https://a.example/x.m3u8?key=***&sig=***"},
             Case{"http://u:pw@h.example:8000/s?t", "http://u:***@h.example:8000/s?t"},
             Case{"http://user@h.example/s", "http://***@h.example/s"},
             Case{"http://ghp_TOKEN@h.example/live", "http://***@h.example/live"},
             Case{"http://:pw@h.example/s", "http://:***@h.example/s"},
             Case{"http://@h.example/s", "http://@h.example/s"},
             Case{"http://h.example/a?x=1#frag", "http://h.example/a?x=***#***"},
             Case{"https://h.example/cb#access_token=abc&type=bearer", "https://h.example/cb#***"},
             Case{"http://h.example/a#", "http://h.example/a#"},
             Case{"http://h.example/p@x/s", "http://h.example/p@x/s"},
             Case{"not a url", "not a url"},
         }) {
        EXPECT_EQ(korvane::mask_url(c.url), c.masked) << c.url;
    }
}
