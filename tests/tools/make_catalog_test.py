"""Checks tools/make_catalog.py on a small directory snapshot."""

import importlib.util
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.environ.get("KORVANE_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "tools", "make_catalog.py")

module_spec = importlib.util.spec_from_file_location("make_catalog", SCRIPT)
make_catalog = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(make_catalog)

KEYS = ["id", "name", "url", "urlResolved", "tags", "country", "cc", "state", "codec", "bitrate",
        "hls", "votes", "custom"]


def snapshot_record(uuid, name, url, votes, tags="radio_browser,chinese,", codec="MP3", bitrate=128,
                    state="", checkok=1):
    return {
        "uuid": uuid, "name": name, "url": url, "homepage": "", "favicon": "", "tags": tags,
        "country": "China", "language": "chinese", "codec": codec, "bitrate": bitrate,
        "metadata": {"votes": votes, "clickcount": 0, "countrycode": "CN", "state": state,
                     "lastcheckok": checkok, "lastchecktime": "2025-06-16 00:00:00"},
    }


def read_catalog(text):
    return json.loads(text[text.index("["):text.rindex("]") + 1])


class MakeCatalog(unittest.TestCase):
    def setUp(self):
        self.saved = (make_catalog.HLS_COUNT, make_catalog.OTHER_COUNT)

    def tearDown(self):
        make_catalog.HLS_COUNT, make_catalog.OTHER_COUNT = self.saved

    def test_maps_a_record(self):
        rec = snapshot_record("u1", "  北京新闻  ", "https://h/Live.M3U8?k=1", 9,
                              tags="radio_browser,chinese, News ,,Talk,a,b,c", codec="UNKNOWN",
                              bitrate=64, state="Beijing")
        out = make_catalog.select([rec])
        self.assertEqual(len(out), 1)
        self.assertEqual(list(out[0].keys()), KEYS)
        self.assertEqual(out[0], {
            "id": "u1", "name": "北京新闻", "url": "https://h/Live.M3U8?k=1",
            "urlResolved": "https://h/Live.M3U8?k=1", "tags": ["news", "talk", "a", "b"],
            "country": "China", "cc": "CN", "state": "Beijing", "codec": "", "bitrate": 64,
            "hls": True, "votes": 9, "custom": False})

    def test_selection_drops_and_ranks(self):
        make_catalog.HLS_COUNT, make_catalog.OTHER_COUNT = 1, 2
        records = [
            snapshot_record("a", "", "http://a", 100),                   # no name
            snapshot_record("b", "B", "http://b", 90, checkok=0),         # failed check
            snapshot_record("c", "C", "http://same", 50),
            snapshot_record("d", "D", "http://same", 80),                 # better-voted owner of the URL
            snapshot_record("e", "E", "http://e.m3u8", 70),
            snapshot_record("f", "F", "http://f.m3u8", 75),
            snapshot_record("h", "A", "http://h", 80),                    # tie on votes: name first
            snapshot_record("g", "G", "http://g", 10),
        ]
        out = make_catalog.select(records)
        self.assertEqual([r["id"] for r in out], ["h", "d", "f"])

    def test_ties_by_name_then_id(self):
        records = [snapshot_record("z", "Same", "http://1", 5), snapshot_record("y", "Same", "http://2", 5),
                   snapshot_record("x", "Other", "http://3", 5)]
        self.assertEqual([r["id"] for r in make_catalog.select(records)], ["x", "y", "z"])

    def test_text_form_and_determinism(self):
        records = [snapshot_record("u%d" % i, "台%d" % i, "http://h/%d" % i, i,
                                   tags="radio_browser,chinese,music") for i in range(5)]
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "snap.json")
            with open(src, "w", encoding="utf-8") as f:
                json.dump(records, f, ensure_ascii=False)
            outputs = []
            for name in ("one.js", "two.js"):
                target = os.path.join(tmp, name)
                subprocess.run([sys.executable, SCRIPT, src, target], check=True)
                with open(target, "rb") as f:
                    outputs.append(f.read())
        self.assertEqual(outputs[0], outputs[1])
        text = outputs[0].decode("utf-8")
        head = "/* 内置中国电台目录（离线兜底，启动时立即渲染） */\nwindow.KORVANE_CN = ["
        self.assertTrue(text.startswith(head))
        self.assertTrue(text.endswith("}];\n"))
        self.assertEqual(text.count("\n"), 2)
        body = text[len(head) - 1:-2]
        self.assertNotIn(" ", body.replace("台", ""))  # compact: no white space between tokens
        self.assertEqual([r["id"] for r in read_catalog(text)], ["u4", "u3", "u2", "u1", "u0"])

    def test_stored_catalog_has_the_expected_shape(self):
        with open(os.path.join(ROOT, "data", "korvane_cn.js"), encoding="utf-8") as f:
            text = f.read()
        records = read_catalog(text)
        self.assertEqual(len(records), 664)
        self.assertEqual(sum(r["hls"] for r in records), 240)
        self.assertEqual(len({r["id"] for r in records}), 664)
        self.assertEqual(len({r["url"] for r in records}), 664)
        for r in records:
            self.assertEqual(list(r.keys()), KEYS)
            self.assertEqual(r["hls"], ".m3u8" in r["url"].lower())
        votes = [r["votes"] for r in records]
        self.assertEqual(votes, sorted(votes, reverse=True))


if __name__ == "__main__":
    unittest.main()
