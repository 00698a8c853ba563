"""Every translation in translations/ is current and complete: lupdate, run on
the code as the build's lupdate target runs it, changes nothing in the file,
and lrelease finds every text translated. A text added to the code, changed
in it, or left untranslated fails here with the text named."""

import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE = Path(os.environ["ZOZIROVI_SOURCE_DIR"])
LUPDATE = os.environ["ZOZIROVI_LUPDATE"]
LRELEASE = os.environ["ZOZIROVI_LRELEASE"]
OPTIONS = os.environ["ZOZIROVI_LUPDATE_OPTIONS"].split()


def run(args):
    r = subprocess.run(args, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"{' '.join(args)} failed:\n{r.stdout}{r.stderr}")
    return r.stdout + r.stderr


def check(ts, scratch):
    faults = []
    copy = scratch / ts.name
    shutil.copy(ts, copy)
    run([LUPDATE, *OPTIONS, str(SOURCE / "src"), "-ts", str(copy)])
    before, after = ts.read_text(encoding="utf-8"), copy.read_text(encoding="utf-8")
    if before != after:
        diff = "".join(difflib.unified_diff(before.splitlines(True), after.splitlines(True),
                                            f"{ts.name} as kept", f"{ts.name} refreshed from the code"))
        faults.append("the code's texts differ from the file's (refresh it with lupdate and "
                      "translate what is new):\n" + diff)
    report = run([LRELEASE, str(copy), "-qm", str(scratch / "check.qm")])
    counts = re.search(r"Generated (\d+) translation\(s\) \((\d+) finished and (\d+) unfinished\)", report)
    if not counts:
        faults.append("lrelease said nothing of what it generated:\n" + report)
    elif int(counts[3]) or int(counts[1]) == 0:
        faults.append(report)
    if re.search(r"Ignored (\d+) untranslated", report):
        faults.append(report)
    return faults


def main():
    files = sorted((SOURCE / "translations").glob("zozirovi_*.ts"))
    if not files:
        sys.exit("no translations/zozirovi_*.ts")
    failed = False
    with tempfile.TemporaryDirectory() as scratch:
        for ts in files:
            faults = check(ts, Path(scratch))
            print(f"{ts.name}: {'incomplete' if faults else 'complete'}")
            for fault in faults:
                print(fault)
            failed = failed or bool(faults)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
