#!/usr/bin/env python3
"""Builds the built-in station catalog text from a radio-directory snapshot.

Usage: python3 tools/make_catalog.py SNAPSHOT.json [OUTPUT.js]

SNAPSHOT.json is a JSON array of directory records (uuid, name, url, tags,
codec, bitrate, metadata.votes, metadata.state, metadata.lastcheckok, ...).
OUTPUT.js defaults to data/korvane_cn.js next to this script's folder.

Selection: records with an empty name, whose last directory check failed, or
whose URL repeats a better-voted record's are dropped; of the rest the 240 HLS
and the 424 other stations with the most votes are kept (ties by name, then
id), in order of votes, highest first. The output depends only on the input:
running the converter again gives the same bytes.
"""

import json
import os
import sys

HLS_COUNT = 240
OTHER_COUNT = 424
MAX_TAGS = 4
# The snapshot put two entries of its own in front of the directory's tags:
# its source name and its collection category.
SNAPSHOT_TAG_PREFIX = 2

HEADER = "/* 内置中国电台目录（离线兜底，启动时立即渲染） */\n"
ASSIGNMENT = "window.KORVANE_CN = "


def is_hls(url):
    return ".m3u8" in url.lower()


def catalog_tags(text):
    entries = text.split(",")[SNAPSHOT_TAG_PREFIX:]
    tags = [t.strip().lower() for t in entries]
    return [t for t in tags if t][:MAX_TAGS]


def catalog_codec(codec):
    codec = codec or ""
    return "" if codec == "UNKNOWN" else codec


def rank_key(rec):
    return (-rec["votes"], rec["name"], rec["id"])


def to_record(src):
    meta = src.get("metadata") or {}
    url = src["url"]
    return {
        "id": src["uuid"],
        "name": src["name"].strip(),
        "url": url,
        "urlResolved": url,
        "tags": catalog_tags(src.get("tags") or ""),
        "country": "China",
        "cc": "CN",
        "state": meta.get("state") or "",
        "codec": catalog_codec(src.get("codec")),
        "bitrate": int(src.get("bitrate") or 0),
        "hls": is_hls(url),
        "votes": int(meta.get("votes") or 0),
        "custom": False,
    }


def select(records):
    """The catalog records, in catalog order, from the snapshot's records."""
    candidates = []
    for src in records:
        meta = src.get("metadata") or {}
        if not src["name"].strip():
            continue
        if meta.get("lastcheckok") != 1:
            continue
        candidates.append(to_record(src))
    candidates.sort(key=rank_key)

    seen_urls = set()
    hls, other = [], []
    for rec in candidates:
        if rec["url"] in seen_urls:
            continue
        seen_urls.add(rec["url"])
        (hls if rec["hls"] else other).append(rec)

    chosen = hls[:HLS_COUNT] + other[:OTHER_COUNT]
    chosen.sort(key=rank_key)
    return chosen


def catalog_text(records):
    body = json.dumps(records, ensure_ascii=False, separators=(",", ":"))
    return HEADER + ASSIGNMENT + body + ";\n"


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    source = argv[1]
    if len(argv) == 3:
        target = argv[2]
    else:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        target = os.path.join(root, "data", "korvane_cn.js")

    with open(source, "r", encoding="utf-8") as f:
        records = json.load(f)
    text = catalog_text(select(records))
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
