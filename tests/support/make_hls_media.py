#!/usr/bin/env python3
"""Writes the fixtures of the HLS and segment-decoder tests with the ffmpeg
command-line tool: a 440 Hz sine as ADTS AAC, as transport streams carrying
AAC, MPEG audio and LATM, as MP3, as an ID3-tagged ADTS segment, as a
fragmented-MP4 HLS rendition with its init segment, and one undecodable
segment; and a minute of the sine as five encoder-made HLS renditions of
2 s segments (seam_tsaac, seam_tsmp3, seam_fmp4 by the HLS muxer, seam_adts
and seam_mp3 by the segment muxer) for the tests that listen at the seams.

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


if __name__ == "__main__":
    main()
