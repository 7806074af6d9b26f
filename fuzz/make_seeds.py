#!/usr/bin/env python3
"""Writes the fuzzers' seed corpus: one small, valid file of each kind under corpus/<target>/.

Run from anywhere; the output is deterministic, so the committed files change only when this
script does.
"""
import base64
import gzip
import io
import json
import plistlib
import shutil
import struct
import zipfile
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
CORPUS = HERE / "corpus"
PLIST_FIXTURES = HERE.parent / "tests" / "host" / "data"
LEVEL_DATA = HERE.parent / "Resources" / "myhero.json"
PRELOAD_LIST = HERE.parent / "Resources" / "loadPicture.xml"

# Must match the key set in fuzz_ktz.cpp.
KTZ_KEY = (0x6B697465, 0x66757A7A, 0x2D6B6579, 0x00000001)

LEVEL_TEXT = b'{"levels": [{"picture": "gamescene/ring.png", "stars": 3}], "shape": 2}\n' * 8


_cleared = set()


def write(target, name, data):
    # Each target's folder is made anew on its first seed; the folders of other scripts'
    # targets (fuzz/image/make_corpus.py writes the image seeds) stay as they are.
    folder = CORPUS / target
    if target not in _cleared:
        shutil.rmtree(folder, ignore_errors=True)
        _cleared.add(target)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def xxtea_key_stream(key, words=1024):
    v = [0] * words
    mask = 0xFFFFFFFF
    rounds = 6 + 52 // words
    total = 0
    z = v[-1]
    for _ in range(rounds):
        total = (total + 0x9E3779B9) & mask
        e = (total >> 2) & 3
        for p in range(words):
            y = v[(p + 1) % words]
            mx = (((z >> 5) ^ (y << 2) & mask) + ((y >> 3) ^ (z << 4) & mask)) & mask
            mx ^= ((total ^ y) + (key[(p & 3) ^ e] ^ z)) & mask
            v[p] = (v[p] + mx) & mask
            z = v[p]
    return v


def encipher(body, key):
    stream = xxtea_key_stream(key)
    count = len(body) // 4
    words = list(struct.unpack("<%dI" % count, body[: count * 4]))
    k = 0
    for i in range(count):
        if i < 512 or (i - 512) % 64 == 0:
            words[i] ^= stream[k]
            k = (k + 1) % 1024
    return struct.pack("<%dI" % count, *words) + body[count * 4 :]


def ktz(kind, version, payload, length):
    return b"KTZ" + kind + struct.pack(">HHII", 0, version, 0, length) + payload


def main():
    pixels = bytes((x * 7 + y * 13) & 0xFF for y in range(64) for x in range(64 * 4))
    write("fuzz_inflate", "level.gz", gzip.compress(LEVEL_TEXT, mtime=0))
    write("fuzz_inflate", "pixels.zlib", zlib.compress(pixels, 9))

    write("fuzz_ktz", "plain.ktz", ktz(b"!", 2, zlib.compress(pixels, 9), len(pixels)))
    plain = ktz(b"p", 0, zlib.compress(pixels, 9), len(pixels))
    write("fuzz_ktz", "enciphered.ktz", plain[:12] + encipher(plain[12:], KTZ_KEY))

    for name in ("kinds.xml.plist", "kinds.binary.plist"):
        write("fuzz_plist", name, (PLIST_FIXTURES / name).read_bytes())

    blob = base64.b64encode(b"\x00\x01saved\xff").decode()
    write(
        "fuzz_legacy_defaults",
        "UserDefault.xml",
        (
            '<?xml version="1.0" encoding="utf-8"?>\n<userDefaultRoot>\n'
            "\t<cLevel>5</cLevel>\n\t<sound>true</sound>\n\t<volume>0.75</volume>\n"
            "\t<ratio>1.25e-3</ratio>\n\t<name>ring &amp; toss</name>\n"
            "\t<blob>%s</blob>\n\t<empty/>\n</userDefaultRoot>\n" % blob
        ).encode(),
    )
    write("fuzz_legacy_defaults", "empty-root.xml", b"<userDefaultRoot/>\n")

    lookup = {
        "metadata": {"version": 1},
        "filenames": {"logo.png": "logo-hd.png", "ring.png": "gamescene/ring.png"},
    }
    write("fuzz_lookup_dictionary", "lookup.xml.plist", plistlib.dumps(lookup))
    write(
        "fuzz_lookup_dictionary",
        "lookup.binary.plist",
        plistlib.dumps(lookup, fmt=plistlib.FMT_BINARY),
    )

    # The shipped file's first level and shape, and a small file with every member the
    # readers know next to the kinds they refuse.
    shipped = json.loads(LEVEL_DATA.read_text(encoding="utf-8"))
    first = {key: shipped[key] for key in ("json", "1", "Ipad1", "pic1", "shape1")}
    write("fuzz_level_data", "level1.json", json.dumps(first, ensure_ascii=False).encode())
    write(
        "fuzz_level_data",
        "members.json",
        (
            '{"json": "seed", "1": [{"inttag": 5, "picName": "gamescene/a.png", '
            '"positionX": 500, "positionY": 780, "rotation": -30}, {}, 7, '
            '{"inttag": 5.5, "picName": "../a.png", "positionX": "1"}], '
            '"pic1": [{"id": 5, "pictureName": "gamescene/5.png", "isCover": true}, '
            '{"id": 4294967296, "pictureName": "/etc/passwd", "isCover": 1}], '
            '"shape1": [{"s1": 2550, "s2": 7, "s9": null}]}\n'
        ).encode(),
    )

    # The shipped preload list, and a small one with the shapes the reader tells apart.
    write("fuzz_preload_list", "loadPicture.xml", PRELOAD_LIST.read_bytes())
    write(
        "fuzz_preload_list",
        "shapes.xml",
        (
            '<?xml version="1.0"?>\n<pictures version="1" b="2">\n'
            "  <p>logo.png</p><p>bg.jpg</p><p>A.PNG</p><p> a&amp;b.png.bak</p>\n"
            "  <p><![CDATA[c<d.png]]></p><p>text.png<q>never.png</q></p>\n"
            "  <g><h><i><p>deep/one.png</p></i></h><empty/></g>\n"
            "  <p>../up.png</p><p>/abs.png</p><p>a/../b.png</p>\n"
            f"  <p>{'x' * 99}.png</p><p>{'x' * 100}.png</p>\n"
            "</pictures>\n"
        ).encode(),
    )

    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w") as zf:
        deflated = zipfile.ZipInfo("data.bin", date_time=(2020, 1, 1, 0, 0, 0))
        deflated.compress_type = zipfile.ZIP_DEFLATED
        zf.writestr(deflated, LEVEL_TEXT)
        stored = zipfile.ZipInfo("stored.txt", date_time=(2020, 1, 1, 0, 0, 0))
        zf.writestr(stored, b"stored entry\n")
    write("fuzz_zip_entry", "archive.zip", archive.getvalue())


if __name__ == "__main__":
    main()
