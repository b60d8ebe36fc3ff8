#!/usr/bin/env python3
"""Writes the fixtures of the HLS and segment-decoder tests with the ffmpeg
command-line tool: a 440 Hz sine as ADTS AAC, as transport streams carrying
AAC, MPEG audio and LATM, as MP3, as an ID3-tagged ADTS segment, as a
fragmented-MP4 HLS rendition with its init segment, and one undecodable
segment; and a minute of the sine as five encoder-made HLS renditions of
2 s segments (seam_tsaac, seam_tsmp3, seam_fmp4 by the HLS muxer, seam_adts,
seam_mp3 and seam_mp3tagged by the segment muxer) for the tests that listen at the seams;
and six seconds of the sine cut as a careless segmenter cuts it (cut_*.m3u8,
see cut_renditions) beside the same stream in one piece.

usage: make_hls_media.py OUTDIR
"""

import os
import struct
import subprocess
import sys

SINE = "sine=frequency=440:sample_rate={rate}:duration={secs}"

MEDIA = [
    # name, channels, rate, seconds, codec and container arguments
    ("adts_stereo.aac", 2, 44100, 1, ["-c:a", "aac", "-b:a", "96k", "-f", "adts"]),
    ("adts_mono.aac", 1, 22050, 1, ["-c:a", "aac", "-b:a", "48k", "-f", "adts"]),
    ("ts_aac.ts", 2, 44100, 1, ["-c:a", "aac", "-b:a", "96k", "-f", "mpegts"]),
    ("ts_mp2.ts", 2, 48000, 1, ["-c:a", "mp2", "-f", "mpegts"]),
    ("ts_mp3.ts", 2, 44100, 1, ["-c:a", "libmp3lame", "-f", "mpegts"]),
    ("ts_mp3_22k.ts", 2, 22050, 1, ["-c:a", "libmp3lame", "-f", "mpegts"]),
    ("ts_latm.ts", 2, 44100, 1, ["-c:a", "aac", "-f", "mpegts", "-mpegts_flags", "latm"]),
    ("plain.mp3", 2, 44100, 1, ["-c:a", "libmp3lame", "-f", "mp3", "-write_xing", "0",
                                "-id3v2_version", "0"]),
    # half-second segments for the playlist tests
    ("tone.ts", 2, 44100, 0.5, ["-c:a", "aac", "-b:a", "64k", "-f", "mpegts"]),
    ("tone.aac", 2, 44100, 0.5, ["-c:a", "aac", "-b:a", "64k", "-f", "adts"]),
    ("tone.mp3", 2, 44100, 0.5, ["-c:a", "libmp3lame", "-b:a", "64k", "-f", "mp3"]),
]


def ffmpeg(args, cwd=None):
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"] + args,
                   check=True, cwd=cwd)


def id3_tag():
    """An ID3v2.4 tag as packed-audio HLS segments start with: one PRIV frame
    holding the transport-stream timestamp."""
    body = b"com.apple.streaming.transportStreamTimestamp\0" + struct.pack(">Q", 8100)
    frame = b"PRIV" + struct.pack(">I", len(body)) + b"\0\0" + body
    return b"ID3\x04\0\0" + struct.pack(">I", len(frame)) + frame


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, channels, rate, secs, codec in MEDIA:
        target = os.path.join(out, name)
        tmp = os.path.join(out, "part-" + name)
        ffmpeg(["-f", "lavfi", "-i", SINE.format(rate=rate, secs=secs), "-ac", str(channels)] + codec + [tmp])
        os.replace(tmp, target)

    with open(os.path.join(out, "tone.aac"), "rb") as f:
        adts = f.read()
    with open(os.path.join(out, "id3.aac"), "wb") as f:
        f.write(id3_tag() + adts)

    # Printable noise: no transport stream, MP4, ID3 or sync word at its start.
    with open(os.path.join(out, "bad.bin"), "wb") as f:
        f.write(bytes(0x20 + (i * 7919) % 90 for i in range(2000)))

    ffmpeg(["-f", "lavfi", "-i", SINE.format(rate=44100, secs=2), "-ac", "2", "-c:a", "aac", "-b:a", "64k",
            "-f", "hls", "-hls_segment_type", "fmp4", "-hls_time", "1", "-hls_playlist_type", "vod",
            "-hls_fmp4_init_filename", "init.mp4", "-hls_segment_filename", "f%d.m4s", "fmp4.m3u8"], cwd=out)

    # Three copies of a transport-stream segment in one file, for byte ranges.
    with open(os.path.join(out, "tone.ts"), "rb") as f:
        ts = f.read()
    with open(os.path.join(out, "three.ts"), "wb") as f:
        f.write(ts * 3)

    seam_renditions(out)
    cut_renditions(out)


def seam_renditions(out):
    """A minute of 440 Hz, cut into 2 s segments."""
    sine = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=60", "-ac", "2"]
    hls = ["-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod"]
    ffmpeg(sine + ["-c:a", "aac", "-b:a", "96k"] + hls + ["-hls_segment_filename", "seam_tsaac%d.ts",
                                                         "seam_tsaac.m3u8"], cwd=out)
    ffmpeg(sine + ["-c:a", "libmp3lame", "-b:a", "128k"] + hls + ["-hls_segment_filename", "seam_tsmp3%d.ts",
                                                                 "seam_tsmp3.m3u8"], cwd=out)
    ffmpeg(sine + ["-c:a", "aac", "-b:a", "96k"] + hls + [
        "-hls_segment_type", "fmp4", "-hls_fmp4_init_filename", "seam_init.mp4",
        "-hls_segment_filename", "seam_fmp4%d.m4s", "seam_fmp4.m3u8"], cwd=out)
    segment = ["-f", "segment", "-segment_time", "2", "-segment_list_type", "m3u8"]
    ffmpeg(sine + ["-c:a", "aac", "-b:a", "96k"] + segment + [
        "-segment_format", "adts", "-segment_list", "seam_adts.m3u8", "seam_adts%d.aac"], cwd=out)
    ffmpeg(sine + ["-c:a", "libmp3lame", "-b:a", "128k"] + segment + [
        "-segment_format", "mp3", "-segment_format_options", "id3v2_version=0:write_xing=0",
        "-segment_list", "seam_mp3.m3u8", "seam_mp3%d.mp3"], cwd=out)
    # The segment muxer's own MP3 segments: each starts with an ID3 tag and
    # the encoder's information frame ("Info").
    ffmpeg(sine + ["-c:a", "libmp3lame", "-b:a", "128k"] + segment + [
        "-segment_format", "mp3", "-segment_list", "seam_mp3tagged.m3u8", "seam_mp3tagged%d.mp3"], cwd=out)


TS_PACKET = 188


def ts_pid(packet):
    return ((packet[1] & 0x1F) << 8) | packet[2]


def cut_ts(data, cuts):
    """A transport stream cut into segments: the whole stream's program
    tables (its first PAT and PMT) and its audio packets, each segment
    restating the tables; `cuts` gives, for each segment after the first, the
    audio packet it starts with and how many audio packets come before its
    tables. Returns the whole stream (tables, then every audio packet) and
    the segments."""
    packets = [data[i:i + TS_PACKET] for i in range(0, len(data) - TS_PACKET + 1, TS_PACKET)]
    pat = next(p for p in packets if ts_pid(p) == 0)
    pmt_pid = ((pat[5 + pat[4] + 10] & 0x1F) << 8) | pat[5 + pat[4] + 11]
    pmt = next(p for p in packets if ts_pid(p) == pmt_pid)
    audio = [p for p in packets if ts_pid(p) not in (0, pmt_pid, 0x11) and ts_pid(p) != 0x1FFF]
    tables = pat + pmt
    whole = tables + b"".join(audio)
    segments = []
    starts = [0] + [start for start, _ in cuts] + [len(audio)]
    early = [0] + [before for _, before in cuts]
    for k in range(len(starts) - 1):
        part = audio[starts[k]:starts[k + 1]]
        segments.append(b"".join(part[:early[k]]) + tables + b"".join(part[early[k]:]))
    return whole, segments


def inside_pes(data, index):
    """The first audio packet from `index` on that continues a PES packet
    (no payload-unit start): a cut there splits the PES."""
    packets = [data[i:i + TS_PACKET] for i in range(0, len(data) - TS_PACKET + 1, TS_PACKET)]
    pat = next(p for p in packets if ts_pid(p) == 0)
    pmt_pid = ((pat[5 + pat[4] + 10] & 0x1F) << 8) | pat[5 + pat[4] + 11]
    audio = [p for p in packets if ts_pid(p) not in (0, pmt_pid, 0x11) and ts_pid(p) != 0x1FFF]
    while audio[index][1] & 0x40:
        index += 1
    return index, len(audio)


def frame_starts(data, kind):
    """Where the ADTS or MPEG audio frames of an elementary stream begin."""
    starts = []
    i = 0
    while i + 4 <= len(data):
        starts.append(i)
        h = data[i:i + 7]
        if kind == "adts":
            length = ((h[3] & 3) << 11) | (h[4] << 3) | (h[5] >> 5)
        else:
            bitrate = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320][h[2] >> 4]
            rate = [44100, 48000, 32000][(h[2] >> 2) & 3]
            length = 144000 * bitrate // rate + ((h[2] >> 1) & 1)
        if length <= 0:
            break
        i += length
    return starts


def mid_frame(starts, offset):
    """An offset near `offset` that falls inside a frame, not at its start."""
    while offset in starts or offset - 1 in starts or offset + 1 in starts:
        offset += 7
    return offset


def zero_start(data, starts, offset):
    """A place inside a frame from `offset` on where three zero bytes begin:
    a segment cut there starts as an MP4 segment would."""
    at = data.find(b"\0\0\0", offset)
    while at >= 0 and at in starts:
        at = data.find(b"\0\0\0", at + 1)
    return at if at >= 0 and at < offset + 20000 else mid_frame(starts, offset)


def write_cut_playlists(out, name, whole, segments, ext, discontinuity):
    """NAME_whole.m3u8 lists the whole stream as its only segment; NAME.m3u8
    the segments; NAME_disc.m3u8 the segments with a discontinuity before the
    `discontinuity`-th; NAME_map.m3u8 with another init section from it on."""
    def playlist(entries, path):
        text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n"
        for entry in entries:
            text += entry
        with open(os.path.join(out, path), "w") as f:
            f.write(text + "#EXT-X-ENDLIST\n")

    with open(os.path.join(out, name + "_whole" + ext), "wb") as f:
        f.write(whole)
    entries = []
    for k, segment in enumerate(segments):
        segment_name = "%s%d%s" % (name, k, ext)
        with open(os.path.join(out, segment_name), "wb") as f:
            f.write(segment)
        entries.append("#EXTINF:1.5,\n%s\n" % segment_name)
    playlist(["#EXTINF:6,\n%s_whole%s\n" % (name, ext)], name + "_whole.m3u8")
    playlist(entries, name + ".m3u8")
    # Listed under another init section from there on (the sections are
    # the first two segments' files: only their addresses differ).
    mapped = list(entries)
    mapped[0] = '#EXT-X-MAP:URI="%s0%s"\n' % (name, ext) + mapped[0]
    mapped[discontinuity] = '#EXT-X-MAP:URI="%s1%s"\n' % (name, ext) + mapped[discontinuity]
    playlist(mapped, name + "_map.m3u8")
    entries[discontinuity] = "#EXT-X-DISCONTINUITY\n" + entries[discontinuity]
    playlist(entries, name + "_disc.m3u8")


def cut_renditions(out):
    """Six seconds of 440 Hz, each cut into four segments at places where a
    segmenter that does not wait for a clean start cuts: cut_tsaac and
    cut_tsmp3 (transport streams: one segment begins with 5 audio packets
    before its tables, one with 19, and every cut splits a PES packet and the
    frame it carries), cut_adts and cut_mp3 (bare streams cut at byte offsets
    inside frames; the third ADTS segment starts with three zero bytes). Each
    with NAME_whole.m3u8 (the stream in one segment), NAME_disc.m3u8 (a
    discontinuity before the third segment) and NAME_map.m3u8 (another init
    section from the third segment on)."""
    sine = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=6", "-ac", "2"]
    for name, codec in (("cut_tsaac", ["-c:a", "aac", "-b:a", "96k"]),
                        ("cut_tsmp3", ["-c:a", "libmp3lame", "-b:a", "128k"])):
        tmp = os.path.join(out, "part-" + name + ".ts")
        ffmpeg(sine + codec + ["-f", "mpegts", tmp])
        with open(tmp, "rb") as f:
            data = f.read()
        os.remove(tmp)
        _, count = inside_pes(data, 0)
        cuts = []
        for share, before in ((0.27, 5), (0.5, 0), (0.73, 19)):
            index, _ = inside_pes(data, int(count * share))
            cuts.append((index, before))
        whole, segments = cut_ts(data, cuts)
        write_cut_playlists(out, name, whole, segments, ".ts", 2)
    for name, kind, codec, ext in (("cut_adts", "adts", ["-c:a", "aac", "-b:a", "96k", "-f", "adts"], ".aac"),
                                   ("cut_mp3", "mp3", ["-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3",
                                                       "-write_xing", "0", "-id3v2_version", "0"], ".mp3")):
        tmp = os.path.join(out, "part-" + name + ext)
        ffmpeg(sine + codec + [tmp])
        with open(tmp, "rb") as f:
            data = f.read()
        os.remove(tmp)
        starts = frame_starts(data, kind)
        offsets = [0, mid_frame(starts, int(len(data) * 0.26)), zero_start(data, starts, int(len(data) * 0.51)),
                   mid_frame(starts, int(len(data) * 0.74)), len(data)]
        segments = [data[offsets[k]:offsets[k + 1]] for k in range(4)]
        write_cut_playlists(out, name, data, segments, ext, 2)


if __name__ == "__main__":
    main()
