#!/usr/bin/env python3
"""The difficulty curve: the player bot's win rate on every level, measured.

For each level K and each seed, one batch run of --runs levels of template K alone, from an empty
data directory (so nothing bought or earned before changes the car), in parallel. Prints the table
(wins per seed, the mean rate, mean game seconds of a level), and with --write puts the table into
docs/levels.md (between its difficulty markers) and the curve into docs/difficulty.svg.

Usage: tools/difficulty.py [--bin build/lastspot] [-j N] [--runs 50] [--seeds 1,2]
                           [--levels 1-20 | 3,5,7] [--content DIR] [--write] [--json FILE]
"""
import argparse, json, os, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DOC = os.path.join(ROOT, "docs", "levels.md")
SVG = os.path.join(ROOT, "docs", "difficulty.svg")
BEGIN, END = "<!-- difficulty table: tools/difficulty.py --write -->", "<!-- end of the difficulty table -->"


def level_count():
    with open(os.path.join(ROOT, "content", "assets", "LevelManager.json")) as f:
        return len(json.load(f)["fields"]["levelTemplates"])


def parse_levels(text, count):
    if not text:
        return list(range(1, count + 1))
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += range(int(a), int(b or a) + 1)
    bad = [k for k in out if not 1 <= k <= count]
    if bad:
        sys.exit(f"difficulty.py: no level {bad[0]}: the level manager lists {count}")
    return out


def sweep(binary, level, seed, runs, content=None):
    """Wins, levels played and mean game seconds of one batch run of level `level` (1-based)."""
    with tempfile.TemporaryDirectory(prefix="lastspot-diff-") as tmp:
        report = os.path.join(tmp, "report.json")
        data = os.path.join(tmp, "data")
        os.mkdir(data)
        cmd = [binary, "--headless", "--autoplay", "--no-shop", "--only-level", str(level - 1), "--levels", str(runs),
               "--seed", str(seed), "--data-dir", data, "--report", report] + (["--content", content] if content else [])
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"{' '.join(cmd)} exited {run.returncode}:\n{run.stderr}")
        with open(report) as f:
            played = json.load(f)["levels"]
    if len(played) != runs:
        raise RuntimeError(f"level {level} seed {seed}: {len(played)} of {runs} levels in the report")
    wins = sum(1 for p in played if p["result"] == "win")
    return wins, len(played), sum(p["game_seconds"] for p in played) / len(played)


def svg(rows, runs, seeds):
    """The curve: mean win rate per level, each seed's rate as a dot, the target band shaded."""
    w, h, left, right, top, bottom = 720, 360, 56, 16, 28, 44
    pw, ph = w - left - right, h - top - bottom
    n = len(rows)
    x = lambda i: left + (pw * (i + 0.5) / n)
    y = lambda rate: top + ph * (1 - rate / 100)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}" '
           'font-family="sans-serif" font-size="12">',
           f'<rect width="{w}" height="{h}" fill="white"/>',
           f'<text x="{w / 2}" y="18" text-anchor="middle" font-size="14">Bot win rate per level '
           f'({runs} runs, seeds {", ".join(map(str, seeds))})</text>',
           # The band the curve should settle in, and the limits no level after the second may cross.
           f'<rect x="{left}" y="{y(60):.1f}" width="{pw}" height="{y(45) - y(60):.1f}" fill="#dcefdc"/>']
    for rate in range(0, 101, 10):
        colour = "#c44" if rate in (30, 95) else "#ddd"
        out.append(f'<line x1="{left}" x2="{left + pw}" y1="{y(rate):.1f}" y2="{y(rate):.1f}" stroke="{colour}"/>')
        out.append(f'<text x="{left - 6}" y="{y(rate) + 4:.1f}" text-anchor="end">{rate} %</text>')
    if n:  # 95 % has no label of its own on the ten-point grid
        out.append(f'<line x1="{left}" x2="{left + pw}" y1="{y(95):.1f}" y2="{y(95):.1f}" stroke="#c44"/>')
    for i, r in enumerate(rows):
        out.append(f'<text x="{x(i):.1f}" y="{top + ph + 16}" text-anchor="middle">{r["level"]}</text>')
        for wins in r["wins"]:
            out.append(f'<circle cx="{x(i):.1f}" cy="{y(100 * wins / runs):.1f}" r="2.5" fill="#999"/>')
    out.append(f'<text x="{left + pw / 2}" y="{h - 8}" text-anchor="middle">level</text>')
    points = " ".join(f"{x(i):.1f},{y(r['rate']):.1f}" for i, r in enumerate(rows))
    out.append(f'<polyline points="{points}" fill="none" stroke="#2a62c9" stroke-width="2"/>')
    for i, r in enumerate(rows):
        out.append(f'<circle cx="{x(i):.1f}" cy="{y(r["rate"]):.1f}" r="4" fill="#2a62c9"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def table(rows, runs, seeds):
    head = "| level | " + " | ".join(f"seed {s} wins" for s in seeds) + " | win rate | mean game s |"
    lines = [head, "|" + "---|" * (len(seeds) + 3)]
    for r in rows:
        lines.append(f"| Level{r['level']} | " + " | ".join(f"{w} / {runs}" for w in r["wins"]) +
                     f" | {r['rate']:.0f} % | {r['seconds']:.1f} |")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "lastspot"))
    ap.add_argument("-j", type=int, default=os.cpu_count() or 1, help="runs at once (default: all cores)")
    ap.add_argument("--runs", type=int, default=50, help="levels per run (default 50)")
    ap.add_argument("--seeds", default="1,2")
    ap.add_argument("--levels", default="", help="1-based, e.g. 6-10 or 3,7 (default: every level)")
    ap.add_argument("--content", help="another content root to measure (a copy being tuned); default the game's")
    ap.add_argument("--write", action="store_true", help="write the table into docs/levels.md and the plot")
    ap.add_argument("--json", help="also write the numbers to this file")
    a = ap.parse_args()
    if a.j < 1 or a.runs < 1:
        sys.exit("difficulty.py: -j and --runs must be at least 1")
    if not os.access(a.bin, os.X_OK):
        sys.exit(f"difficulty.py: no game binary at {a.bin} (build first, or name one with --bin)")
    seeds = [int(s) for s in a.seeds.split(",")]
    levels = parse_levels(a.levels, level_count())
    if a.write and (levels != list(range(1, level_count() + 1)) or a.content):
        sys.exit("difficulty.py: --write needs every level of the game's own content")

    jobs = [(k, s) for k in levels for s in seeds]
    with ThreadPoolExecutor(max_workers=a.j) as pool:
        results = dict(zip(jobs, pool.map(lambda job: sweep(a.bin, job[0], job[1], a.runs, a.content), jobs)))
    rows = []
    for k in levels:
        per = [results[(k, s)] for s in seeds]
        wins = [p[0] for p in per]
        rows.append({"level": k, "wins": wins, "rate": 100 * sum(wins) / (a.runs * len(seeds)),
                     "seconds": sum(p[2] for p in per) / len(per)})

    text = table(rows, a.runs, seeds)
    print(text)
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"runs": a.runs, "seeds": seeds, "levels": rows}, f, indent=1)
    if a.write:
        with open(SVG, "w") as f:
            f.write(svg(rows, a.runs, seeds))
        with open(DOC) as f:
            doc = f.read()
        if BEGIN not in doc or END not in doc:
            sys.exit(f"difficulty.py: {DOC} has no difficulty markers to write between")
        before, rest = doc.split(BEGIN, 1)
        after = rest.split(END, 1)[1]
        with open(DOC, "w") as f:
            f.write(before + BEGIN + "\n" + text + "\n" + END + after)
        print(f"wrote {os.path.relpath(SVG, ROOT)} and the table in {os.path.relpath(DOC, ROOT)}")


if __name__ == "__main__":
    main()
