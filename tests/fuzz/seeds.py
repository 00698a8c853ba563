"""Writes the fuzz targets' seeds: the real run-time files from data/ and
broken and odd variants of them, as the end-to-end tests make them.

    seeds.py <data folder> <output folder>   -> <output>/bitmap, <output>/sound
"""

import io
import shutil
import struct
import sys
import wave
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from wavfiles import wav  # noqa: E402


def pcm(sampwidth, channels=1, frames=200):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(sampwidth)
        w.setframerate(22050)
        w.writeframes(bytes((i * 37) & 0xFF for i in range(frames * channels * sampwidth)))
    return out.getvalue()


def bmp_header(width, height, bits=24):
    stride = (width * bits // 8 + 3) // 4 * 4
    return (b"BM" + struct.pack("<IHHI", (54 + stride * height) & 0xFFFFFFFF, 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, stride * height & 0xFFFFFFFF,
                          2835, 2835, 0, 0))


def main(data, out):
    bitmap, sound = out / "bitmap", out / "sound"
    for folder in (bitmap, sound):
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)

    clouds = (data / "Chmury.bmp").read_bytes()
    small = io.BytesIO()
    Image.open(data / "Chmury.bmp").resize((16, 12)).save(small, format="BMP")
    png = io.BytesIO()
    Image.open(data / "Chmury.bmp").resize((16, 12)).save(png, format="PNG")
    paletted = io.BytesIO()
    Image.open(data / "Chmury.bmp").resize((16, 12)).convert("P").save(paletted, format="BMP")
    for name, body in {
        "Chmury.bmp": clouds,
        "small.bmp": small.getvalue(),
        "paletted.bmp": paletted.getvalue(),
        "clouds-head.bmp": clouds[:4096],
        "truncated.bmp": small.getvalue()[:len(small.getvalue()) // 2],
        "png.bmp": png.getvalue(),
        "claims-60000.bmp": bmp_header(60000, 60000),
        "negative-height.bmp": bmp_header(4, -4) + bytes(48),
        "empty.bmp": b"",
    }.items():
        (bitmap / name).write_bytes(body)

    for name in ("Buzka.wav", "Star.wav"):
        shutil.copy(data / name, sound / name)
    adpcm = bytes(range(256)) * 2
    for name, body in {
        "u8.wav": pcm(1),
        "s16-stereo.wav": pcm(2, 2),
        "s24.wav": pcm(3),
        "s32.wav": pcm(4),
        "float.wav": wav(3, 1, 22050, 32, struct.pack("<8f", 0, 0.5, -0.5, 1, -1, 0.25, 0, 0)),
        "ima-adpcm.wav": wav(0x11, 1, 22050, 4, adpcm, extra=struct.pack("<HH", 2, 505), block=256),
        "ulaw.wav": wav(7, 1, 8000, 8, bytes(range(64))),
        "six-channels.wav": wav(1, 6, 48000, 16, bytes(range(96))),
        "truncated.wav": (data / "Star.wav").read_bytes()[:300],
        "no-frames.wav": wav(1, 1, 22050, 16, b""),
        "bmp.wav": small.getvalue(),
        "empty.wav": b"",
    }.items():
        (sound / name).write_bytes(body)


if __name__ == "__main__":
    main(Path(sys.argv[1]), Path(sys.argv[2]))
