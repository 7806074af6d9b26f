#!/usr/bin/env python3
"""Writes the image fuzzer's seeds (fuzz/corpus/fuzz_image): one small picture in each form
the decoders read, and small GPU texture files (PVR 2 and 3, PKM, DDS, KTX) built field by
field. fuzz/make_seeds.py clears fuzz/corpus, so run this after it.

Run with Debian's python3 (python3-pil): /usr/bin/python3 fuzz/image/make_corpus.py
"""
import gzip
import io
import pathlib
import struct

from PIL import Image

OUT = pathlib.Path(__file__).resolve().parent.parent / "corpus" / "fuzz_image"


def picture(mode, size=(8, 6)):
    image = Image.new("RGBA", size)
    image.putdata([((x * 40) % 256, (y * 50) % 256, (x * y * 9) % 256, 64 + x * 20)
                   for y in range(size[1]) for x in range(size[0])])
    return image.convert(mode)


def save(name, image, fmt, **options):
    buffer = io.BytesIO()
    image.save(buffer, fmt, **options)
    (OUT / name).write_bytes(buffer.getvalue())
    return buffer.getvalue()


def blocks(count, size, seed):
    """Bytes that vary from block to block, so that every decoder path sees some use."""
    return bytes((seed + i * 37 + (i // size) * 11) % 256 for i in range(count * size))


def pvr2(width, height, pixel_type, payload):
    header = struct.pack("<11I", 52, height, width, 0, pixel_type, len(payload), 32, 0, 0, 0, 0)
    return header + b"PVR!" + struct.pack("<I", 1) + payload


def pvr3(pixel_format, width, height, levels, payload, flags=0, metadata=b""):
    header = struct.pack("<IIQIIIIIIIII", 0x03525650, flags, pixel_format, 0, 0, height, width,
                         1, 1, 1, levels, len(metadata))
    return header + metadata + payload


def pkm(width, height, payload):
    return b"PKM 10" + struct.pack(">HHHHH", 0, (width + 3) // 4 * 4, (height + 3) // 4 * 4,
                                   width, height) + payload


def dds(width, height, levels, four_cc, payload):
    header = bytearray(128)
    header[0:4] = b"DDS "
    struct.pack_into("<I", header, 4, 124)
    struct.pack_into("<III", header, 12, height, width, 0)
    struct.pack_into("<I", header, 28, levels)
    header[84:88] = four_cc
    return bytes(header) + payload


def ktx(internal_format, width, height, levels, key_values=b""):
    header = bytearray(64)
    header[0:12] = b"\xabKTX 11\xbb\r\n\x1a\n"
    struct.pack_into("<I", header, 12, 0x04030201)
    struct.pack_into("<I", header, 28, internal_format)
    struct.pack_into("<II", header, 36, width, height)
    struct.pack_into("<II", header, 56, len(levels), len(key_values))
    body = b"".join(struct.pack("<I", len(level)) + level for level in levels)
    return bytes(header) + key_values + body


def texture_files():
    files = {
        "rgba-mips.pvr": pvr2(4, 4, 0x12, blocks(1, 64 + 16 + 16, 1)),
        "pvrtc4-mips.pvr": pvr2(8, 8, 0x19, blocks(16, 8, 2)),
        "pvrtc2.pvr": pvr2(16, 8, 0x18, blocks(4, 8, 3)),
        "pvrtc4-v3.pvr": pvr3(3, 8, 8, 1, blocks(4, 8, 4), flags=2),
        "pvrtc2-v3.pvr": pvr3(1, 16, 16, 2, blocks(8 + 4, 8, 5)),
        "etc1-mips-v3.pvr": pvr3(6, 8, 8, 4, blocks(4 + 1 + 1 + 1, 8, 6), metadata=b"meta"),
        "rgb565-v3.pvr": pvr3(0x0005060500626772, 3, 2, 2, blocks(1, 12 + 2, 7)),
        "etc1.pkm": pkm(6, 5, blocks(4, 8, 8)),
        "dxt1-mips.dds": dds(8, 8, 4, b"DXT1", blocks(4 + 1 + 1 + 1, 8, 9)),
        "dxt3.dds": dds(8, 4, 1, b"DXT3", blocks(2, 16, 10)),
        "dxt5-odd.dds": dds(10, 6, 2, b"DXT5", blocks(6 + 2, 16, 11)),
        "atc-rgb-mips.ktx": ktx(0x8C92, 8, 8, [blocks(4, 8, 12), blocks(1, 8, 13)], b"kv:1"),
        "atc-explicit.ktx": ktx(0x8C93, 4, 4, [blocks(1, 16, 14)]),
        "atc-interpolated.ktx": ktx(0x87EE, 8, 4, [blocks(2, 16, 15)]),
    }
    for name, data in files.items():
        (OUT / name).write_bytes(data)


def main():
    OUT.mkdir(exist_ok=True)
    png = save("rgba.png", picture("RGBA"), "PNG")
    save("rgb.png", picture("RGB"), "PNG")
    save("grey.png", picture("L"), "PNG")
    save("grey-alpha.png", picture("LA"), "PNG")
    save("palette.png", picture("P"), "PNG", transparency=0)
    save("interlaced.png", picture("RGB"), "PNG", interlace=1)
    save("rgb.jpg", picture("RGB"), "JPEG", quality=80)
    save("grey.jpg", picture("L"), "JPEG", quality=80)
    save("progressive.jpg", picture("RGB"), "JPEG", progressive=True)
    save("rgba.tif", picture("RGBA"), "TIFF", compression="tiff_lzw")
    save("rgb.tif", picture("RGB"), "TIFF")
    save("lossless.webp", picture("RGBA"), "WEBP", lossless=True)
    save("lossy.webp", picture("RGB"), "WEBP", quality=70)
    save("rgba.tga", picture("RGBA"), "TGA")
    save("rgb-rle.tga", picture("RGB"), "TGA", compression="tga_rle")
    save("grey.tga", picture("L"), "TGA")
    (OUT / "rgba.png.gz").write_bytes(gzip.compress(png, mtime=0))
    texture_files()


if __name__ == "__main__":
    main()
