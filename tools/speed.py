#!/usr/bin/env python3
"""Game seconds per wall second of every level, played by the bot headless, one core each.

Each level template K is played N times in one process (`lastspot --headless --autoplay
--only-level K --levels N --seed S`), pinned to one core with taskset; the figure is the frames
played (0.02 game seconds each: races and result screens) over the run's wall time, which includes
the start-up and each level's loading. Runs go on several cores at once (-j); on a loaded machine
the figures move, so take the best of a few repetitions (--repeat).

  tools/speed.py                       # every level, 10 plays each, best of 3
  tools/speed.py --levels 1-5 --bin build/lastspot --plays 10 --repeat 5 -j 4
"""
import argparse, json, os, subprocess, sys, tempfile

FRAME = 0.02


def parse_levels(text, count):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out += range(int(a), int(b) + 1)
        elif part:
            out.append(int(part))
    return [k for k in out if 1 <= k <= count]


def run(bin_path, content, level, plays, seed, core):
    with tempfile.TemporaryDirectory() as data:
        report = os.path.join(data, "report.json")
        cmd = ["taskset", "-c", str(core), bin_path, "--headless", "--autoplay", "--only-level", str(level - 1),
               "--levels", str(plays), "--seed", str(seed), "--data-dir", data, "--report", report]
        if content:
            cmd += ["--content", content]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        r = json.load(open(report))
    frames = sum(l["frames"] for l in r["levels"])
    return frames * FRAME / r["wall_seconds"], frames / len(r["levels"])


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", default=os.path.join(root, "build", "lastspot"))
    ap.add_argument("--content", default="")
    ap.add_argument("--levels", default="1-20", help="1-based, e.g. 1-5 or 3,7")
    ap.add_argument("--plays", type=int, default=10)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--repeat", type=int, default=3, help="repetitions; the best is kept")
    ap.add_argument("-j", type=int, default=4, help="levels at once, each on its own core")
    ap.add_argument("--first-core", type=int, default=0)
    args = ap.parse_args()
    levels = parse_levels(args.levels, 20)
    best = {}
    import queue
    from concurrent.futures import ThreadPoolExecutor
    free = queue.Queue()
    for c in range(args.j):
        free.put(args.first_core + c)
    def task(k):
        core = free.get()  # each run has a core of its own while it runs
        try:
            return k, run(args.bin, args.content, k, args.plays, args.seed, core)
        finally:
            free.put(core)
    with ThreadPoolExecutor(max_workers=args.j) as pool:
        for k, (speed, frames) in pool.map(task, [k for _ in range(args.repeat) for k in levels]):
            if k not in best or speed > best[k][0]:
                best[k] = (speed, frames)
    print("| level | frames a play | game s per wall s |")
    print("|---|---|---|")
    for k in levels:
        print(f"| Level{k} | {best[k][1]:.0f} | {best[k][0]:.0f} |")
    print(f"lowest: {min(v[0] for v in best.values()):.0f} game s per wall s (goal 1000)")


if __name__ == "__main__":
    sys.exit(main())
