"""Small checks the cases share: waiting for a condition with a deadline, a
snapshot of folders to show nothing was written, a recording's loudness."""

import os
import time
import wave
from pathlib import Path


def wait_for(predicate, timeout=10.0, step=0.05):
    """Returns predicate()'s first truthy value, or None after timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


def snapshot_tree(*folders):
    """Every path under the folders with its size and modification time."""
    seen = {}
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            for name in dirs + files:
                path = os.path.join(root, name)
                try:
                    st = os.lstat(path)
                except FileNotFoundError:
                    continue
                seen[path] = (st.st_size, st.st_mtime_ns)
        seen[str(folder)] = "root"
    return seen


def wav_peak(path):
    """Largest absolute sample of a 16-bit WAV file, 0 … 32768."""
    with wave.open(str(path)) as w:
        frames = w.readframes(w.getnframes())
    samples = memoryview(frames).cast("h")
    return max((abs(s) for s in samples), default=0)


def recorded_so_far(path):
    """The samples a 16-bit WAV recording still being written holds so far:
    its header's sizes are only filled in at the end."""
    data = Path(path).read_bytes()
    start = data.find(b"data")
    body = data[start + 8:] if start >= 0 else b""
    return memoryview(body[:len(body) // 2 * 2]).cast("h")


def peak_so_far(path):
    """Largest absolute sample of a 16-bit WAV recording still being written, so far."""
    return max((abs(s) for s in recorded_so_far(path)), default=0)
