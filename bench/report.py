"""Prints the game-against-floor table from the raw numbers bench/run.sh collected."""

import statistics
import sys
from pathlib import Path


def records(path):
    """Each line of key=value pairs (after an optional leading word) as a dict."""
    out = []
    if not path.exists():
        return out
    for line in path.read_text().splitlines():
        words = line.split()
        if not words:
            continue
        fields = {"name": words[0]} if "=" not in words[0] else {}
        for word in words:
            if "=" in word:
                key, value = word.split("=", 1)
                fields[key] = float(value)
        out.append(fields)
    return out


def values(rows, key, name=None):
    return [r[key] for r in rows if key in r and (name is None or r.get("name") == name)]


def summary(xs, digits):
    """Median [min–max], or a dash when nothing was measured."""
    if not xs:
        return "—", None
    med = statistics.median(xs)
    if len(xs) == 1:
        return f"{med:.{digits}f}", med
    return f"{med:.{digits}f} [{min(xs):.{digits}f}–{max(xs):.{digits}f}]", med


def presses(rows):
    """Presses a run, by phase."""
    last = {}
    for r in rows:
        if "n" in r:
            last[r["name"]] = int(r["n"])
    return ", ".join(f"{name} {n}" for name, n in last.items()) or "—"


def main():
    results = Path(sys.argv[1])
    machine = dict(line.split(" ", 1) for line in (results / "machine").read_text().splitlines() if " " in line)
    rows = []

    def add(label, game, floor, digits, target=None, ratio_limit=None, limit=None, over_limit=None):
        game_text, game_med = summary(game, digits)
        floor_text, floor_med = summary(floor, digits)
        ratio = f"{game_med / floor_med:.2f}×" if game_med is not None and floor_med else "—"
        verdict = ""
        if ratio_limit is not None and game_med is not None and floor_med:
            verdict = "holds" if game_med / floor_med <= ratio_limit else "MISSED"
        if limit is not None and game_med is not None:
            verdict = "holds" if game_med < limit else "MISSED"
        if over_limit is not None and game_med is not None and floor_med is not None:
            verdict = "holds" if game_med - floor_med <= over_limit else "MISSED"
        rows.append((label, game_text, floor_text, ratio, target or "", verdict))

    start_g, start_f = records(results / "startup.game"), records(results / "startup.floor")
    add("start-up: first frame (ms)", values(start_g, "first_ms"), values(start_f, "first_ms"), 0,
        "≤ 1.3× floor", ratio_limit=1.3)
    add("start-up: playfield shown (ms)", values(start_g, "settled_ms"), values(start_f, "settled_ms"), 0,
        "≤ 1.3× floor", ratio_limit=1.3)

    # Against the barest floors: a menu bar and the stretched sky, nothing else;
    # one keeps a copy of the sky scaled to the window (a QLabel), one does not.
    start_b = records(results / "startup.barefloor")
    start_c = records(results / "startup.copyfree")
    add("start-up: first frame, bare floor with a scaled copy (ms)", values(start_g, "first_ms"),
        values(start_b, "first_ms"), 0, "≤ 1.2× bare floor", ratio_limit=1.2)
    add("start-up: first frame, copy-free bare floor (ms)", values(start_g, "first_ms"),
        values(start_c, "first_ms"), 0, "≤ 1.1× copy-free floor", ratio_limit=1.1)
    # An earlier build of the game (GAME_BEFORE), measured in the same runs.
    start_e = records(results / "startup.before")
    if start_e:
        add("start-up: first frame, earlier build against the copy-free bare floor (ms)",
            values(start_e, "first_ms"), values(start_c, "first_ms"), 0)
        add("start-up: playfield shown, this build against the earlier one (ms)", values(start_g, "settled_ms"),
            values(start_e, "settled_ms"), 0)

    idle_g, idle_f = records(results / "idle.game"), records(results / "idle.floor")
    idle_b = records(results / "idle.barefloor")
    idle_c = records(results / "idle.copyfree")
    add("memory: RSS after 10 s idle (MB)", [v / 1024 for v in values(idle_g, "rss_kb")],
        [v / 1024 for v in values(idle_f, "rss_kb")], 1, "≤ 1.3× floor", ratio_limit=1.3)
    add("memory: RSS after 10 s idle, bare floor with a scaled copy (MB)",
        [v / 1024 for v in values(idle_g, "rss_kb")], [v / 1024 for v in values(idle_b, "rss_kb")], 1,
        "≤ 1.2× bare floor", ratio_limit=1.2)
    add("memory: RSS after 10 s idle, copy-free bare floor (MB)", [v / 1024 for v in values(idle_g, "rss_kb")],
        [v / 1024 for v in values(idle_c, "rss_kb")], 1, "≤ 1.15× copy-free floor", ratio_limit=1.15)
    add("idle CPU over 30 s, bare floor (% of a core)", values(idle_g, "cpu_pct"), values(idle_b, "cpu_pct"), 3)
    add("idle CPU over 30 s (% of a core)", values(idle_g, "cpu_pct"), values(idle_f, "cpu_pct"), 3,
        "< 0.5 %", limit=0.5)

    keys_g, keys_f = records(results / "keys.game"), records(results / "keys.floor")
    add("plain key press, median (ms)", values(keys_g, "median_ms", "plain"), values(keys_f, "median_ms", "plain"),
        3, "< 0.2 ms", limit=0.2)
    add("plain key press, p99 (ms)", values(keys_g, "p99_ms", "plain"), values(keys_f, "p99_ms", "plain"),
        3, "< 1 ms", limit=1.0)
    # The pad's own floor is the key press it stands for, in the same game.
    add("d-pad press against the key press, median (ms)", values(keys_g, "median_ms", "pad"),
        values(keys_g, "median_ms", "plain"), 3, "≤ key + 0.2 ms", over_limit=0.2)
    for name, what in (("catching", "catching press"), ("catching_cloud", "catch, cloud sky"),
                       ("catching_wide", "catch after a wide trail"),
                       ("catching_switch", "catch changing the sky")):
        floor_name = "catching" if name == "catching" else None
        fm = values(keys_f, "median_ms", floor_name) if floor_name else []
        fp = values(keys_f, "p99_ms", floor_name) if floor_name else []
        add(f"{what}, median (ms)", values(keys_g, "median_ms", name), fm, 2, "< 8 ms", limit=8.0)
        add(f"{what}, p99 (ms)", values(keys_g, "p99_ms", name), fp, 2, "< 8 ms", limit=8.0)

    # Sound cues: game and floor from one run, so the targets are distances from the floor.
    cues = records(results / "cues")
    for name, what in (("cue_game", "cue asked → first sample at the sink"),
                       ("cue_key", "catching key press → first sample")):
        for stat, target, slack in (("median_ms", "≤ floor + 2 ms", 2.0), ("p95_ms", "≤ floor + 8 ms", 8.0)):
            game = values(cues, stat, name)
            floor = values(cues, stat, "cue_floor")
            verdict = ""
            if game and floor:
                verdict = "holds" if game[0] <= floor[0] + slack else "MISSED"
            rows.append((f"{what}, {stat.split('_')[0]} (ms)", summary(game, 2)[0], summary(floor, 2)[0],
                         "—", target, verdict))
    missed = {r["name"]: int(r.get("missed", 0)) for r in cues}
    if cues:
        rows.append(("cues not heard within 2 s (game / key / floor)",
                     f"{missed.get('cue_game', '?')} / {missed.get('cue_key', '?')}", str(missed.get("cue_floor", "?")),
                     "—", "0", "holds" if not missed.get("cue_game") and not missed.get("cue_key") else "MISSED"))
    add("game's thread per cue, median (ms)", values(cues, "median_ms", "cue_ui"), [], 3, "< 1 ms", limit=1.0)

    # Other screen sizes, against the copy-free bare floor: start-ups and idle
    # memory of the real programs, then (in-process) memory after the clouds,
    # at 8000 x 8000 and back, and full repaints.
    mem = []
    path = results / "screen.mem"
    if path.exists():
        for line in path.read_text().splitlines():
            words = line.split()
            if len(words) < 2:
                continue
            fields = {"size": words[0], "name": words[1]}
            for word in words[2:]:
                key, _, value = word.partition("=")
                try:
                    fields[key] = float(value)
                except ValueError:
                    fields[key] = value
            mem.append(fields)
    sizes = list(dict.fromkeys(r["size"] for r in mem))
    for path in sorted(results.glob("screen.startup.game.*")):
        size = path.name.rsplit(".", 1)[1]
        if size not in sizes:
            sizes.append(size)

    def mem_values(size, name, key, per=1024):
        return [r[key] / per for r in mem if r["size"] == size and r["name"] == name and key in r]

    for size in sizes:
        label = size.replace("x", " × ")
        sg = records(results / f"screen.startup.game.{size}")
        sc = records(results / f"screen.startup.copyfree.{size}")
        if sg or sc:
            add(f"{label}: start-up, first frame, copy-free floor (ms)", values(sg, "first_ms"),
                values(sc, "first_ms"), 0, "≤ 1.1× copy-free floor", ratio_limit=1.1)
        se = records(results / f"screen.startup.before.{size}")
        if se:
            add(f"{label}: start-up, first frame, earlier build against the copy-free floor (ms)",
                values(se, "first_ms"), values(sc, "first_ms"), 0)
            add(f"{label}: start-up, playfield shown, this build against the earlier one (ms)",
                values(sg, "settled_ms"), values(se, "settled_ms"), 0)
        ig = records(results / f"screen.idle.game.{size}")
        ic = records(results / f"screen.idle.copyfree.{size}")
        if ig or ic:
            add(f"{label}: RSS after 10 s idle, copy-free floor (MB)", [v / 1024 for v in values(ig, "rss_kb")],
                [v / 1024 for v in values(ic, "rss_kb")], 1, "≤ 1.15× copy-free floor", ratio_limit=1.15)
        ie = records(results / f"screen.idle.before.{size}")
        if ie:
            add(f"{label}: RSS after 10 s idle, earlier build against the copy-free floor (MB)",
                [v / 1024 for v in values(ie, "rss_kb")], [v / 1024 for v in values(ic, "rss_kb")], 1)
        if any(r["size"] == size and "idle_VmRSS_kb" in r for r in mem):
            for key, what, limit in (("idle", "after the idle start", 1.15), ("clouds", "after the clouds", 1.15),
                                     ("huge", "at 8000 × 8000", None), ("back", "back from 8000 × 8000", 1.15)):
                add(f"{label}: in-process RSS {what}, copy-free floor (MB)",
                    mem_values(size, "game", f"{key}_VmRSS_kb"), mem_values(size, "copyfree", f"{key}_VmRSS_kb"), 1,
                    f"≤ {limit}× copy-free floor" if limit else None, ratio_limit=limit)

            def returned(name):
                rows_ = [r for r in mem if r["size"] == size and r["name"] == name and "back_VmRSS_kb" in r]
                return [100 * (r["back_VmRSS_kb"] / r["clouds_VmRSS_kb"] - 1) for r in rows_]

            game_back, floor_back = returned("game"), returned("copyfree")
            verdict = ""
            if game_back:
                verdict = "holds" if statistics.median(game_back) <= 10 else "MISSED"
            rows.append((f"{label}: RSS back from 8000 × 8000 over before it (%)", summary(game_back, 1)[0],
                         summary(floor_back, 1)[0], "—", "≤ 10 %", verdict))
        for stat in ("median", "p99"):
            game_t = mem_values(size, "game", f"repaint_{stat}_ms", 1)
            floor_t = mem_values(size, "copyfree", f"repaint_{stat}_ms", 1)
            if game_t:
                add(f"{label}: full repaint, {stat} (ms)", game_t, floor_t, 2,
                    "< 16 ms" if size == "1920x1080" else None,
                    limit=16.0 if size == "1920x1080" else None)

    cg_g, cg_f = records(results / "callgrind.game"), records(results / "callgrind.floor")
    millions = lambda xs, per=1: [x / per / 1e6 for x in xs]
    add("instructions: start-up to the first frame, copy-free bare floor (M)",
        millions(values(cg_g, "firstframe_ir")),
        millions(values(records(results / "callgrind.copyfree"), "firstframe_ir")), 1)
    add("instructions: start-up and quit (M)", millions(values(cg_g, "startquit_ir")),
        millions(values(cg_f, "startquit_ir")), 1)
    # Counted, not timed: the same on a busy machine as on a quiet one.
    add("instructions: start-up and quit, bare floor with a scaled copy (M)", millions(values(cg_g, "startquit_ir")),
        millions(values(records(results / "callgrind.barefloor"), "startquit_ir")), 1)
    add("instructions: start-up and quit, copy-free bare floor (M)", millions(values(cg_g, "startquit_ir")),
        millions(values(records(results / "callgrind.copyfree"), "startquit_ir")), 1)
    add("instructions: 1000 plain presses (M)", millions(values(cg_g, "plain_ir")),
        millions(values(cg_f, "plain_ir")), 1)
    add("instructions: one catching press (M)", millions(values(cg_g, "catching_ir"), 100),
        millions(values(cg_f, "catching_ir"), 100), 2)

    header = ("measure", "game median [min–max]", "floor median [min–max]", "game/floor", "target", "")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(f"Zozirovi against the floor, {machine.get('date', '?')}: {machine.get('cpus', '?')} × "
          f"{machine.get('cpu', '?')}, Xvfb {machine.get('screen', '?')}, load average "
          f"{machine.get('load_before', '?')} before, {machine.get('load_after', '?')} after")
    print(f"runs (game/floor/bare floor/copy-free floor): start-up {len(start_g)}/{len(start_f)}/{len(start_b)}/"
          f"{len(start_c)}, idle {len(idle_g)}/{len(idle_f)}/{len(idle_b)}/{len(idle_c)}, "
          f"key benches {len(values(keys_g, 'median_ms', 'plain'))}/{len(values(keys_f, 'median_ms', 'plain'))}; "
          f"presses a run: game {presses(keys_g)}; floor {presses(keys_f)}")
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main()
