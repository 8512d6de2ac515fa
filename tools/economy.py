#!/usr/bin/env python3
"""How the money feels: the bot plays from an empty data directory (several seeds in parallel) and
this prints, per seed, after how many levels it could buy each car (it buys the cheapest it can
afford before a level, through the shop's real buttons), and the money a level brings on average.

    tools/economy.py [--bin build/lastspot] [--levels 80] [--seeds 1,2,3,7] [-j N] [--markdown]
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(binary, levels, seed):
    with tempfile.TemporaryDirectory() as d:
        report = os.path.join(d, "r.json")
        subprocess.run([binary, "--headless", "--autoplay", "--levels", str(levels), "--seed", str(seed),
                        "--data-dir", os.path.join(d, "data"), "--report", report],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(report) as f:
            return json.load(f)["levels"]


def prices(content):
    out = []
    for i in range(1, 100):
        p = os.path.join(content, "assets", f"ShopCar{i}.json")
        if not os.path.exists(p):
            break
        with open(p) as f:
            j = json.load(f)
        fields = j.get("fields", {})
        out.append((fields.get("itemName", f"Car{i}"), fields.get("price", 0)))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "lastspot"))
    ap.add_argument("--content", default=os.path.join(ROOT, "content"))
    ap.add_argument("--levels", type=int, default=80)
    ap.add_argument("--seeds", default="1,2,3,7")
    ap.add_argument("-j", type=int, default=os.cpu_count())
    ap.add_argument("--markdown", action="store_true")
    a = ap.parse_args()
    seeds = [int(s) for s in a.seeds.split(",")]
    cars = prices(a.content)
    with concurrent.futures.ThreadPoolExecutor(a.j) as pool:
        runs = dict(zip(seeds, pool.map(lambda s: run(a.bin, a.levels, s), seeds)))

    # Car k (k >= 1) counts as bought after level i when level i + 1 was the first driven with
    # k + 1 cars owned; the last level's garage is in its own record.
    rows = []
    for s, levels in runs.items():
        bought = []
        for k in range(2, len(cars) + 1):
            at = next((i for i, l in enumerate(levels) if l["cars_owned"] >= k), None)
            bought.append(at)
        wins = sum(l["result"] == "win" for l in levels)
        earned = sum(l["money"] for l in levels if l["result"] == "win")
        rows.append((s, bought, wins, earned / len(levels)))

    sep = "|" if a.markdown else " "
    head = ["seed"] + [f"{n} ({p})" for n, p in cars[1:]] + ["wins", "money per level"]
    if a.markdown:
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
    else:
        print("  ".join(head))
    for s, bought, wins, per in rows:
        cells = [str(s)] + [("after " + str(b) if b is not None else f"not in {a.levels}") for b in bought] + \
                [f"{wins}/{a.levels}", f"{per:.1f}"]
        print(("| " + " | ".join(cells) + " |") if a.markdown else "  ".join(cells))


if __name__ == "__main__":
    sys.exit(main())
