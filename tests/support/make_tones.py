#!/usr/bin/env python3
"""Writes the tone fixtures of the playback engine's tests with the ffmpeg
command-line tool: a 1 kHz sine in each continuous format the player takes,
and in two containers it does not take (FLV and MPEG-TS, as some stations
send them over plain HTTP).

Stereo files carry the tone at amplitude 0.5 on the left and 0.25 on the
right, so a test can tell the channels apart; mono files at 0.5.

usage: make_tones.py OUTDIR
"""

import os
import subprocess
import sys

STEREO = "aevalsrc=0.5*sin(2*PI*1000*t)|0.25*sin(2*PI*1000*t):s={rate}:d={secs}"
MONO = "aevalsrc=0.5*sin(2*PI*1000*t):s={rate}:d={secs}"

TONES = [
    # name, source, rate, codec arguments
    ("tone.mp3", STEREO, 44100, ["-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3"]),
    ("tone.aac", STEREO, 32000, ["-c:a", "aac", "-b:a", "128k", "-f", "adts"]),
    ("tone.m4a", MONO, 44100, ["-c:a", "aac", "-b:a", "96k",
                               "-movflags", "+frag_keyframe+empty_moov+default_base_moof", "-f", "mp4"]),
    ("tone.ogg", MONO, 22050, ["-c:a", "libvorbis", "-q:a", "4", "-f", "ogg"]),
    ("tone.flv", STEREO, 44100, ["-c:a", "aac", "-b:a", "64k", "-f", "flv"]),
    ("tone.ts", STEREO, 44100, ["-c:a", "aac", "-b:a", "64k", "-f", "mpegts"]),
]


def main():
    out = sys.argv[1]
    secs = float(sys.argv[2]) if len(sys.argv) > 2 else 8
    os.makedirs(out, exist_ok=True)
    for name, source, rate, codec in TONES:
        target = os.path.join(out, name)
        tmp = target + ".part"
        subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                        "-f", "lavfi", "-i", source.format(rate=rate, secs=secs)] + codec + [tmp],
                       check=True)
        os.replace(tmp, target)


if __name__ == "__main__":
    main()
