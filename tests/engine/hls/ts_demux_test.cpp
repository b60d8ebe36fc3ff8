/*
 * Checks demux_ts_audio, which follows the PAT to a PMT and the PMT to an audio PID, then joins
 * that PID's PES payloads with their headers removed. It also checks the two helpers this relies
 * on: psi_section slices a table out of a packet payload, and flush_pes moves a finished PES
 * buffer into the elementary stream. Inputs are built with TsBuilder. The segmented tests pass one
 * TsDemuxState through successive calls, so PIDs and a partly read PES packet carry over from one
 * segment to the next.
 */
#include "engine/hls/ts_demux.h"

#include <gtest/gtest.h>

#include <span>
#include <utility>

#include "engine/hls/ts_builder.h"

namespace korvane {
namespace {

using testing::Bytes;
using testing::counting_bytes;
using testing::TsBuilder;

// PIDs the built streams use for the PMT, the audio and the video.
constexpr std::uint16_t kPmt = 0x1000;
constexpr std::uint16_t kAudio = 0x0101;
constexpr std::uint16_t kVideo = 0x0100;

Bytes concat(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

TEST(DemuxTsAudio, CollectsTheAudioPayloadsWithoutPesHeaders)
{
    const Bytes first = counting_bytes(400, 1);
    const Bytes second = counting_bytes(50, 7);
    TsBuilder ts;
    // The 400-byte payload plus the 9-byte PES header is 409 bytes, split over packets of 184, 184
    // and 41 bytes.
    ts.pat({kPmt}).pmt(kPmt, {{0x0F, kAudio, {}}}).pes(kAudio, first).pes(kAudio, second);
    const TsAudio audio = demux_ts_audio(ts.bytes);
    EXPECT_EQ(audio.stream_type, 0x0F);
    EXPECT_EQ(audio.bytes, concat(first, second));
}

TEST(DemuxTsAudio, PmtWithVideoFirstPicksTheAacStream)
{
    const Bytes audio_data = counting_bytes(300, 3);
    TsBuilder ts;
    // The video entry comes first and carries a descriptor, and the program info is three bytes
    // long; the audio entry must still be found behind both.
    ts.pat({kPmt})
        .pmt(kPmt, {{0x1B, kVideo, {0x05, 0x02, 0x48, 0x44}}, {0x0F, kAudio, {}}}, {0x0E, 0x01, 0x00})
        .pes(kVideo, counting_bytes(500, 9))
        .pes(kAudio, audio_data);
    const TsAudio audio = demux_ts_audio(ts.bytes);
    EXPECT_EQ(audio.stream_type, 0x0F);
    EXPECT_EQ(audio.bytes, audio_data);
}

TEST(DemuxTsAudio, ReportsTheStreamTypeOfTheChosenEntry)
{
    // The 0x06 entry ahead of the audio is passed over for each of the three audio types.
    for (std::uint8_t type : {0x03, 0x04, 0x11}) {
        TsBuilder ts;
        ts.pat({kPmt}).pmt(kPmt, {{0x06, 0x0200, {}}, {type, kAudio, {}}}).pes(kAudio, counting_bytes(20));
        const TsAudio audio = demux_ts_audio(ts.bytes);
        EXPECT_EQ(audio.stream_type, type);
        EXPECT_EQ(audio.bytes, counting_bytes(20));
    }
}

TEST(DemuxTsAudio, PatEntryNamingPid0x0010IsIgnoredUntilALaterPat)
{
    const Bytes data = counting_bytes(100);
    TsBuilder ignored;
    // The builder gives PID 0x0010 program number 0, so the entry names no PMT and the table on
    // 0x0010 is not read.
    ignored.pat({0x0010}).pmt(0x0010, {{0x0F, kAudio, {}}}).pes(kAudio, data);
    EXPECT_TRUE(demux_ts_audio(ignored.bytes).bytes.empty());

    TsBuilder later;
    // A second PAT with a real program entry makes the PMT readable.
    later.pat({0x0010}).pat({kPmt}).pmt(kPmt, {{0x0F, kAudio, {}}}).pes(kAudio, data);
    EXPECT_EQ(demux_ts_audio(later.bytes).bytes, data);
}

TEST(DemuxTsAudio, PesWithFourteenByteHeaderLosesExactlyThoseBytes)
{
    const Bytes data = counting_bytes(64, 0x40);
    TsBuilder ts;
    // extra_header 5 makes the PES header 9 + 5 = 14 bytes, all of which must be dropped.
    ts.pat({kPmt}).pmt(kPmt, {{0x0F, kAudio, {}}}).pes(kAudio, data, 5);
    EXPECT_EQ(demux_ts_audio(ts.bytes).bytes, data);
}

TEST(DemuxTsAudio, OnlyPacketsAtMultiplesOf188Count)
{
    const Bytes data = counting_bytes(100);
    TsBuilder ts;
    ts.pat({kPmt}).pmt(kPmt, {{0x0F, kAudio, {}}}).pes(kAudio, data);

    // Shifted by one byte, no packet sits at a multiple of 188.
    TsBuilder shifted;
    // The leading byte puts every packet at an offset of 188k + 1.
    shifted.raw({0x47}).raw(ts.bytes);
    EXPECT_TRUE(demux_ts_audio(shifted.bytes).bytes.empty());

    // A step that does not start with 0x47 is skipped; the rest still count.
    TsBuilder with_gap;
    // The all-zero 188-byte step is skipped, and the trailing 3-byte fragment is too short to be a
    // packet.
    with_gap.pat({kPmt}).raw(Bytes(188, 0x00)).pmt(kPmt, {{0x0F, kAudio, {}}}).pes(kAudio, data).raw({0x47, 0x01, 0x01});
    EXPECT_EQ(demux_ts_audio(with_gap.bytes).bytes, data);
}

TEST(DemuxTsAudio, TablesInTheMiddleStartTheAudioThere)
{
    const Bytes early = counting_bytes(30, 0x10);
    const Bytes late = counting_bytes(40, 0x80);
    TsBuilder ts;
    // The first early payload comes before any PAT and the second comes before the PMT, so only
    // late is taken.
    ts.pes(kAudio, early).pat({kPmt}).pes(kAudio, early).pmt(kPmt, {{0x0F, kAudio, {}}}).pes(kAudio, late);
    EXPECT_EQ(demux_ts_audio(ts.bytes).bytes, late);
}

// One stream cut into segments at every packet boundary, each segment
// demultiplexed with the state the previous one left: together they give
// the elementary stream the whole does, with the audio packets before a
// segment's own tables, a PES packet split by the cut, and a PES header
// split across two packets (and so across a cut) all taken.
TEST(DemuxTsAudio, SegmentsOfOneStreamGiveWhatTheWholeGives)
{
    const Bytes first = counting_bytes(600, 1);
    const Bytes second = counting_bytes(90, 9);
    const Bytes third = counting_bytes(300, 40);
    TsBuilder ts;
    ts.pat({kPmt}).pmt(kPmt, {{0x0F, kAudio, {}}}).pes(kAudio, first).pat({kPmt}).pmt(kPmt, {{0x0F, kAudio, {}}});
    ts.pes(kAudio, second, 5);
    // A PES header of 14 bytes whose first 6 come in one packet.
    ts.packet(kAudio, true, {0x00, 0x00, 0x01, 0xC0, 0x00, 0x00});
    Bytes rest{0x80, 0x00, 0x05, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB};
    rest.insert(rest.end(), third.begin(), third.begin() + 150);
    ts.packet(kAudio, false, rest);
    ts.packet(kAudio, false, Bytes(third.begin() + 150, third.end()));
    const Bytes whole = concat(concat(first, second), third);
    ASSERT_EQ(demux_ts_audio(ts.bytes).bytes, whole);

    // Each pair of cuts splits the packets into three parts, and the last part is empty when
    // second_cut equals packets.
    const std::size_t packets = ts.bytes.size() / 188;
    for (std::size_t cut = 1; cut < packets; ++cut) {
        for (std::size_t second_cut = cut + 1; second_cut <= packets; ++second_cut) {
            // Each split gets a fresh state, which is shared by its three parts in order.
            TsDemuxState state;
            Bytes joined;
            for (auto [from, to] : {std::pair{std::size_t{0}, cut}, std::pair{cut, second_cut},
                                    std::pair{second_cut, packets}}) {
                const std::span<const std::uint8_t> part(ts.bytes.data() + from * 188, (to - from) * 188);
                const TsAudio audio = demux_ts_audio(part, state);
                joined.insert(joined.end(), audio.bytes.begin(), audio.bytes.end());
            }
            EXPECT_EQ(joined, whole) << "cut after packets " << cut << " and " << second_cut;
        }
    }
}

// What a fresh state knows: nothing, so the audio packets before the first
// tables of a stream are not taken (as in one segment alone); with the PIDs
// known from a previous segment they are.
TEST(DemuxTsAudio, AudioBeforeTheTablesCountsOnceThePidsAreKnown)
{
    const Bytes early = counting_bytes(30, 0x10);
    const Bytes late = counting_bytes(40, 0x80);
    TsBuilder tables;
    tables.pat({kPmt}).pmt(kPmt, {{0x0F, kAudio, {}}});
    TsBuilder next;
    next.pes(kAudio, early).pat({kPmt}).pmt(kPmt, {{0x0F, kAudio, {}}}).pes(kAudio, late);

    TsDemuxState fresh;
    // With no earlier state, the payload before this segment's own tables is dropped.
    EXPECT_EQ(demux_ts_audio(next.bytes, fresh).bytes, late);
    TsDemuxState known;
    // This yields no audio but leaves the PIDs in known.
    EXPECT_TRUE(demux_ts_audio(tables.bytes, known).bytes.empty());
    const TsAudio audio = demux_ts_audio(next.bytes, known);
    EXPECT_EQ(audio.bytes, concat(early, late));
    EXPECT_EQ(audio.stream_type, 0x0F);
}

TEST(DemuxTsAudio, FirstPmtWithAudioWinsOverLaterOnes)
{
    TsBuilder ts;
    // The later PMT names 0x0202 as the audio, but the PID from the first one is kept, so the
    // 0x0202 payload is not taken.
    ts.pat({kPmt}).pmt(kPmt, {{0x0F, kAudio, {}}}).pmt(kPmt, {{0x0F, 0x0202, {}}}).pes(kAudio, counting_bytes(12));
    ts.pes(0x0202, counting_bytes(12, 100));
    EXPECT_EQ(demux_ts_audio(ts.bytes).bytes, counting_bytes(12));
}

TEST(DemuxTsAudio, ProgramInfoBeyondTheSectionTakesNothing)
{
    TsBuilder ts;
    // The section length is 0x011 = 17, but the program info length of 0x040 = 64 runs past the
    // section, so no stream entry is read.
    Bytes pmt{0x00, 0x02, 0xB0, 0x11, 0x00, 0x01, 0xC1, 0x00, 0x00, 0xE1, 0x00, 0xF0, 0x40,
              0x0F, 0xE1, 0x01, 0xF0, 0x00};
    ts.pat({kPmt}).packet(kPmt, true, pmt).pes(kAudio, counting_bytes(12));
    EXPECT_TRUE(demux_ts_audio(ts.bytes).bytes.empty());
}

TEST(DemuxTsAudio, AdaptationFieldLongerThan182IgnoresThePacket)
{
    TsBuilder ts;
    ts.pat({kPmt}).pmt(kPmt, {{0x0F, kAudio, {}}}).pes(kAudio, counting_bytes(10));
    // 0x30 flags an adaptation field and a payload, and a length of 183 leaves no room for the
    // payload in the 184 bytes after the header.
    Bytes bad(188, 0xFF);
    bad[0] = 0x47;
    bad[1] = 0x01;
    bad[2] = 0x01;
    bad[3] = 0x30;
    bad[4] = 183;
    ts.raw(bad);
    EXPECT_EQ(demux_ts_audio(ts.bytes).bytes, counting_bytes(10));
}

TEST(DemuxTsAudio, EmptyAndTinyInputsGiveNothing)
{
    // An empty input, and a single sync byte with no packet behind it, give no bytes and stream
    // type 0.
    EXPECT_TRUE(demux_ts_audio({}).bytes.empty());
    const Bytes one{0x47};
    EXPECT_TRUE(demux_ts_audio(one).bytes.empty());
    EXPECT_EQ(demux_ts_audio(one).stream_type, 0);
}

struct SectionCase {
    const char* name;
    Bytes payload;
    std::optional<Bytes> expected;
};

void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class PsiSection : public ::testing::TestWithParam<SectionCase> {};

TEST_P(PsiSection, SlicesAfterThePointerField)
{
    const auto& c = GetParam();
    // Returns the section after the pointer field, or nothing if it is cut short.
    const auto section = psi_section(c.payload);
    ASSERT_EQ(section.has_value(), c.expected.has_value());
    if (section) {
        EXPECT_EQ(Bytes(section->begin(), section->end()), *c.expected);
    }
}

// The first byte is the pointer field, and that many bytes are skipped. At least three section
// bytes must follow, and the low 12 bits of the second and third give the length. The slice is 3 +
// length bytes, capped at what the payload has. So ExactLength keeps 5 bytes and drops 0xCC, and
// 0xFFF leaves only the 4 bytes present.
INSTANTIATE_TEST_SUITE_P(
    Cases, PsiSection,
    ::testing::Values(SectionCase{"Empty", {}, std::nullopt},
                      SectionCase{"PointerAtEnd", {0x01, 0x00}, std::nullopt},
                      SectionCase{"PointerBeyondEnd", {0x09, 0x00, 0x00}, std::nullopt},
                      SectionCase{"TwoBytesAfterStart", {0x00, 0x02, 0xB0}, std::nullopt},
                      SectionCase{"ExactLength", {0x00, 0x02, 0xB0, 0x02, 0xAA, 0xBB, 0xCC},
                                  Bytes{0x02, 0xB0, 0x02, 0xAA, 0xBB}},
                      SectionCase{"SkipsPointerBytes", {0x02, 0x99, 0x99, 0x00, 0xF0, 0x00, 0x55},
                                  Bytes{0x00, 0xF0, 0x00}},
                      SectionCase{"LengthCappedAtPayload", {0x00, 0x02, 0xBF, 0xFF, 0x01}, Bytes{0x02, 0xBF, 0xFF, 0x01}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlushCase {
    const char* name;
    Bytes pes;
    Bytes expected;
};

void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

class FlushPes : public ::testing::TestWithParam<FlushCase> {};

TEST_P(FlushPes, AppendsThePayloadAndEmptiesTheBuffer)
{
    const auto& c = GetParam();
    Bytes pes = c.pes;
    // es starts non-empty so the check shows the payload is appended, not written over.
    Bytes es{0xEE};
    flush_pes(pes, es);
    EXPECT_TRUE(pes.empty());
    EXPECT_EQ(es, concat({0xEE}, c.expected));
}

// The header is 9 bytes plus the length in its ninth byte; with 2, the first 11 bytes are dropped.
// A buffer of only 9 bytes, or one without the 00 00 01 start code, is appended whole. A header
// that reaches or passes the end adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlushPes,
    ::testing::Values(
        FlushCase{"Empty", {}, {}},
        FlushCase{"ShortIsAppendedWhole", {0x00, 0x00, 0x01, 0xC0, 0x00, 0x00, 0x80, 0x00, 0x00},
                  {0x00, 0x00, 0x01, 0xC0, 0x00, 0x00, 0x80, 0x00, 0x00}},
        FlushCase{"NoStartCodeIsAppendedWhole", {0x00, 0x01, 0x01, 0xC0, 0, 0, 0x80, 0, 0, 0x11},
                  {0x00, 0x01, 0x01, 0xC0, 0, 0, 0x80, 0, 0, 0x11}},
        FlushCase{"HeaderDropped", {0x00, 0x00, 0x01, 0xC0, 0, 0, 0x80, 0, 0, 0x11, 0x22}, {0x11, 0x22}},
        FlushCase{"OptionalHeaderDropped", {0x00, 0x00, 0x01, 0xC0, 0, 0, 0x80, 0x80, 2, 0xA, 0xB, 0x33}, {0x33}},
        FlushCase{"HeaderCoveringAllAddsNothing", {0x00, 0x00, 0x01, 0xC0, 0, 0, 0x80, 0x80, 1, 0xA}, {}},
        FlushCase{"HeaderLongerThanBufferAddsNothing", {0x00, 0x00, 0x01, 0xC0, 0, 0, 0x80, 0x80, 200, 0xA}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
