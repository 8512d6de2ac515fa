#!/usr/bin/env python3
"""The installed game runs on its own: `cmake --install` into a fresh prefix, then a batch run from
another directory with nothing pointing at the source tree. A second prefix whose content is broken
must fail on that content, so the good run is known to have read the installed copy."""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def main() -> int:
    build = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="lastspot-install-") as tmp:
        prefix = os.path.join(tmp, "P")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        for part in ["bin/lastspot", "share/lastspot/content/project.json", "share/applications/lastspot.desktop"]:
            if not os.path.exists(os.path.join(prefix, part)):
                failures.append(f"not installed: {part}")
        with open(os.path.join(prefix, "share/applications/lastspot.desktop")) as f:
            entry = f.read()
        if "[Desktop Entry]" not in entry or "\nExec=lastspot" not in entry:
            failures.append("the desktop entry does not start the game")

        env = {k: v for k, v in os.environ.items() if not k.startswith("LASTSPOT_")}
        elsewhere = os.path.join(tmp, "elsewhere")
        os.mkdir(elsewhere)

        def run(game: str, name: str) -> subprocess.CompletedProcess:
            return subprocess.run([game, "--headless", "--autoplay", "--levels", "1", "--data-dir",
                                   os.path.join(tmp, "data-" + name), "--report", os.path.join(tmp, name + ".json")],
                                  cwd=elsewhere, env=env, capture_output=True, text=True, timeout=120)

        good = run(os.path.join(prefix, "bin/lastspot"), "good")
        if good.returncode != 0:
            failures.append(f"the installed game failed ({good.returncode}): {good.stderr.strip()}")
        else:
            with open(os.path.join(tmp, "good.json")) as f:
                if len(json.load(f)["levels"]) != 1:
                    failures.append("the installed game's report does not hold the level it played")

        broken = os.path.join(tmp, "B")
        shutil.copytree(prefix, broken)
        os.remove(os.path.join(broken, "share/lastspot/content/project.json"))
        bad = run(os.path.join(broken, "bin/lastspot"), "bad")
        expected = "cannot read the project settings in " + os.path.join(broken, "share/lastspot/content")
        if bad.returncode == 0 or expected not in bad.stderr:
            failures.append(f"a copy with broken content did not read its own content: {bad.stderr.strip()}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
