#!/usr/bin/env python3
"""Writes the image fuzzer's seeds (fuzz/corpus/fuzz_image): one small picture in each form
the decoders read. fuzz/make_seeds.py clears fuzz/corpus, so run this after it.

Run with Debian's python3 (python3-pil): /usr/bin/python3 fuzz/image/make_corpus.py
"""
import gzip
import io
import pathlib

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


if __name__ == "__main__":
    main()
