#!/usr/bin/env python3
"""Writes content/names/RivalNames.txt: made-up rival names, one a line, from syllables of our own.

The list is what the leaderboard's name chain trains on at start-up. It is generated once and
committed; run again (same seed) to get the same file, or with another seed for a new list.
"""
import argparse
import pathlib
import random

ONSETS = ["b", "br", "d", "dr", "f", "g", "gr", "h", "j", "k", "kr", "l", "m", "n", "p", "pr", "r",
          "s", "sk", "st", "t", "tr", "v", "z", "zh", "th", "sh", "qu", "", ""]
VOWELS = ["a", "e", "i", "o", "u", "ai", "ea", "io", "ou", "y"]
CODAS = ["", "", "", "n", "r", "s", "l", "k", "x", "th", "nd", "rk", "m", "sh"]


def name(rng):
    parts = []
    for _ in range(rng.choice([2, 2, 2, 3, 3, 1])):
        parts.append(rng.choice(ONSETS) + rng.choice(VOWELS) + rng.choice(CODAS))
    word = "".join(parts)
    return word[0].upper() + word[1:] if len(word) >= 3 else None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--count", type=int, default=600)
    parser.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parent.parent / "content/names/RivalNames.txt"))
    args = parser.parse_args()
    rng = random.Random(args.seed)
    names, seen = [], set()
    while len(names) < args.count:
        n = name(rng)
        if n and 3 <= len(n) <= 12 and n not in seen:
            seen.add(n)
            names.append(n)
    pathlib.Path(args.out).write_text("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
