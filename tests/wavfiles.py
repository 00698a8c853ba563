"""WAV files written by hand, for the tests that need odd ones: a header of
any format tag, block size or length, whatever the data after it."""

import struct


def wav_header(tag, channels, rate, bits, data_bytes, extra=b"", block=None):
    """A RIFF/WAVE header with one fmt chunk and a data chunk of data_bytes."""
    block = block or channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits) + extra
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + data_bytes) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", data_bytes))


def wav(tag, channels, rate, bits, data, extra=b"", block=None):
    """A whole WAV file: the header, then data."""
    return wav_header(tag, channels, rate, bits, len(data), extra, block) + data
