/*
 * Checks three stream-hint helpers against fixed inputs: whether a URL names an HLS playlist, how
 * a response's content type is cut down, and which codec hint follows from a content type and a
 * URL.
 */
#include "engine/decode/stream_hint.h"

#include <gtest/gtest.h>

TEST(StreamHint, PlaylistIsRecognisedInTheLowerCasedUrl)
{
    EXPECT_TRUE(korvane::url_names_playlist("http://a.cn/LIVE/INDEX.M3U8?k=1"));
    EXPECT_TRUE(korvane::url_names_playlist("https://a.cn/x.m3u8"));
    // The match needs the full ".m3u8": a plain ".m3u" is not taken as a playlist.
    EXPECT_FALSE(korvane::url_names_playlist("https://a.cn/x.m3u"));
}

TEST(StreamHint, ContentTypeIsCutAtTheFirstSemicolonAndLowerCased)
{
    EXPECT_EQ(korvane::response_content_type(std::string("Audio/MPEG; charset=utf-8")), "audio/mpeg");
    // Only the cut and the lower-casing happen: the spaces on both sides of the type stay.
    EXPECT_EQ(korvane::response_content_type(std::string(" audio/aac ;x")), " audio/aac ");
    EXPECT_EQ(korvane::response_content_type(std::nullopt), "text/plain");
}

TEST(StreamHint, CodecHintComesFromTheContentTypeThenTheUrl)
{
    struct Case {
        const char* content_type;
        const char* url;
        const char* hint;
    };
    for (const Case& c : {
             // A known content type wins over the URL, so audio/mpeg gives mp3 even for a ".aac"
             // URL. Under text/plain the hint is the URL's text after its last dot and before its
             // first '?', with its case kept. A dot in the host gives "com/live", and a URL
             // without a dot gives itself.
             Case{"audio/mpeg", "http://a.cn/live.aac", "mp3"},
             Case{"audio/aacp", "http://a.cn/live", "aac"},
             Case{"audio/mp4", "http://a.cn/live", "aac"},
             Case{"application/ogg", "http://a.cn/live", "ogg"},
             Case{"application/octet-stream", "http://a.cn/path/seg.ts?token=1", "aac"},
             Case{"text/plain", "http://radio.example.com/live?x=1", "com/live"},
             Case{"text/plain", "http://a.cn/Stream.OGG", "OGG"},
             Case{"text/plain", "nodot", "nodot"},
             Case{"text/plain", "http://a.cn/x.flac?a=1?b=2", "flac"},
         }) {
        EXPECT_EQ(korvane::codec_hint(c.content_type, c.url), c.hint) << c.content_type << " " << c.url;
    }
}
