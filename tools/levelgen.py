#!/usr/bin/env python3
"""Writes content/levels/Level*.json from the table below: the designer's table of the levels.

Usage: tools/levelgen.py [OUTPUT_DIR]   (default: content/levels next to this tool)
       tools/levelgen.py --check        (exit 1 unless content/levels holds exactly what the table writes)
"""
import json, math, os, sys, tempfile

LEVEL_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "levels")
if sys.argv[1:2] in (["-h"], ["--help"]) or (len(sys.argv) > 1 and sys.argv[1].startswith("-") and sys.argv[1:] != ["--check"]):
    print(__doc__.strip())
    sys.exit(0 if sys.argv[1] in ("-h", "--help") else 2)
CHECK = sys.argv[1:] == ["--check"]
OUT = sys.argv[1] if len(sys.argv) > 1 and not CHECK else LEVEL_DIR
RAMP_HALF = 4.0 * math.cos(math.radians(15))   # half the ramp's ground length
RAMP_RISE = 4.0 * math.sin(math.radians(15))   # the ramp's origin height with its low end on the ground
SPOT_PITCH = 3.6
FINAL_GATE_BACK = 22.0   # the last gate sits this far before the spots
TARGET_PAST_GATE = 10.0  # a gate's targets sit this far past the next gate
SECTION_GAP = 14.0       # from a section's spots to the next section's start
NARROW_COLOR = (0.95, 0.75, 0.2, 1)  # walls across the track stand out from the side walls

LEVELS = [
    dict(name="Level1", title="First Spot", opponents=3, width=18, lane=3.0, player=2, accel=28.0, sections=[
        dict(L=50, spots=3, targets=[[-4, 0, 4]], coins=[(0, 12), (0, 16), (0, 20), (0, 24)]),
    ]),
    dict(name="Level2", title="Take-off", opponents=4, width=20, lane=3.0, player=2, accel=29, sections=[
        dict(L=60, spots=3, targets=[[-4, 0, 4]], ramps=[(16, None)], checkpoints=["final"],
             coins=[(-4, 8), (0, 8), (4, 8)]),
        dict(L=56, spots=2, targets=[[-3, 0, 3]], forces=[dict(z=13, l=6, dir=[0, 0, 1], force=15)],
             coins=[(-5, 22), (-5, 26), (5, 22), (5, 26)]),
    ]),
    dict(name="Level3", title="Splashdown", opponents=5, width=22, lane=3.0, player=3, accel=29.0, sections=[
        dict(L=64, spots=4, targets=[[-5, 0, 5]], ramps=[(16, None)], water=[(None, None, 24.5, 31.5)],
             checkpoints=["final"], coins=[(0, 36), (-5, 36), (5, 36)]),
        dict(L=54, spots=2, targets=[[-2.5, 0, 2.5]], water=[(-11, -5.5, 14, 36), (5.5, 11, 14, 36)],
             coins=[(0, 20), (0, 24), (0, 28)]),
    ]),
    dict(name="Level4", title="Red Rows", opponents=6, width=26, lane=3.0, player=3, accel=29.0, sections=[
        dict(L=64, spots=5, targets=[[-6, 0, 6]], forces=[dict(z=11, l=6, dir=[0, 0, 1], force=12)],
             hazards=[(x, z) for x in (-12, 12) for z in (22, 26, 30, 34)], checkpoints=["final"]),
        dict(L=60, spots=3, targets=[[-5, 0, 5]], ramps=[(14, None)], water=[(None, None, 22.5, 29.5)],
             checkpoints=["final"], coins=[(-5, 36), (0, 36), (5, 36)]),
        dict(L=52, spots=2, targets=[[-3, 3]], hazards=[(x, z) for x in (-5, 5) for z in (26, 29)],
             water=[(-13, -8.5, 10, 32), (8.5, 13, 10, 32)], coins=[(-4, 14), (4, 14)]),
    ]),
    dict(name="Level5", title="Crosswind", opponents=7, width=28, lane=2.8, player=4, accel=29.5, sections=[
        dict(L=70, spots=6, targets=[[-7, 0, 7]], ramps=[(18, None)], water=[(None, None, 26.5, 33.5)],
             hazards=[(x, z) for x in (-13.2, 13.2) for z in (42, 46, 50)], checkpoints=["final"]),
        dict(L=60, spots=3, targets=[[-7, -3, 1]], water=[(10, 14, 12, 40)],
             forces=[dict(z=22, l=16, dir=[1, 0, 0], force=3)], checkpoints=["final"],
             coins=[(-3, 10), (-3, 14)]),
        dict(L=50, spots=2, targets=[[-3, 3]], hazards=[(x, z) for x in (-5, 5) for z in (24, 27, 30)],
             water=[(-14, -9, 10, 30), (9, 14, 10, 30)], coins=[(-4, 16), (4, 16)]),
    ]),
    # From here on the level ideas mix: each one adds a kind of obstacle or puts two together.
    dict(name="Level6", title="Crooked Row", opponents=5, width=24, lane=3.0, player=2, accel=30.5, sections=[
        dict(L=60, spots=4, targets=[[-5, 0, 5]], forces=[dict(z=12, l=6, dir=[0, 0, 1], force=14)],
             coins=[(-6, 26), (0, 26), (6, 26)]),
        # Spots at an angle: a straight run in parks crooked.
        dict(L=56, spots=2, pitch=5.2, yaw=25, targets=[[-3, 0, 3]], coins=[(0, 18), (0, 22)]),
    ]),
    dict(name="Level7", title="Double Splash", opponents=5, width=24, lane=3.0, player=3, accel=30.75, sections=[
        # Two jumps over two channels, a check point between them.
        dict(L=76, spots=4, gates=[30], targets=[[-4, 0, 4], [-5, 0, 5]], ramps=[(12, None), (32, None)],
             water=[(None, None, 20.5, 27.5), (None, None, 40.5, 47.5)], checkpoints=[30, "final"]),
        dict(L=54, spots=2, targets=[[-2.5, 0, 2.5]], water=[(-12, -6, 14, 36), (6, 12, 14, 36)],
             coins=[(0, 20), (0, 24)]),
    ]),
    dict(name="Level8", title="Sweeper", opponents=6, width=24, lane=3.0, player=3, accel=30.0, sections=[
        # A hazard sweeps across the whole track: time the crossing.
        dict(L=64, spots=4, targets=[[-5, 0, 5]], sweepers=[(26, -10, 10, 0.12)], checkpoints=["final"],
             coins=[(0, 14), (0, 18)]),
        dict(L=56, spots=2, pitch=7, targets=[[-3.5, 0, 3.5]], hazards=[(x, z) for x in (-11, 11) for z in (20, 24, 28)]),
    ]),
    dict(name="Level9", title="Needle's Eye", opponents=7, width=26, lane=3.0, player=3, accel=32.5, sections=[
        # A wall across the track with one opening in the middle: everyone squeezes through.
        dict(L=66, spots=4, gates=[31], targets=[[-1, 0, 1], [-5, 0, 5]], narrows=[(28, [(-4, 4)])],
             checkpoints=[31]),
        dict(L=54, spots=2, targets=[[-3, 0, 3]], ramps=[(12, None)], water=[(None, None, 20.5, 27.5)],
             checkpoints=["final"]),
    ]),
    dict(name="Level10", title="Windward Bay", opponents=6, width=26, lane=3.0, player=3, accel=31.0, sections=[
        dict(L=62, spots=5, targets=[[-6, 0, 6]], ramps=[(14, None)], water=[(None, None, 22.5, 29.5)],
             checkpoints=["final"]),
        dict(L=60, spots=3, targets=[[-6, -2, 2]], water=[(9, 13, 12, 40)],
             forces=[dict(z=22, l=16, dir=[1, 0, 0], force=3)], checkpoints=["final"]),
        dict(L=52, spots=2, pitch=5.2, yaw=-25, targets=[[-3, 0, 3]], coins=[(-4, 16), (4, 16)]),
    ]),
    dict(name="Level11", title="Booster Alley", opponents=6, width=26, lane=3.0, player=3, accel=31.0, sections=[
        # Boosters and long straights: the quick start counts.
        dict(L=70, spots=5, targets=[[-6, 0, 6]], forces=[dict(z=10, l=6, dir=[0, 0, 1], force=14),
                                                         dict(z=30, l=6, dir=[0, 0, 1], force=14)],
             hazards=[(x, z) for x in (-12, 12) for z in (40, 44)], checkpoints=["final"]),
        dict(L=66, spots=3, targets=[[-5, 0, 5]], forces=[dict(z=16, l=6, dir=[0, 0, 1], force=14)],
             coins=[(-5, 30), (5, 30)]),
        dict(L=50, spots=2, targets=[[-3, 3]], hazards=[(x, z) for x in (-5, 5) for z in (24, 27, 30)]),
    ]),
    dict(name="Level12", title="Minefield", opponents=7, width=28, lane=2.8, player=4, accel=28.5, sections=[
        # Hazards strewn between the opponents' lines.
        # Hazards line both walls all the way, and stand between the spots of the later rows.
        dict(L=66, spots=6, targets=[[-7, 0, 7]], hazards=[(x, z) for x in (-12.5, 12.5) for z in range(12, 48, 5)],
             checkpoints=["final"]),
        dict(L=58, spots=4, pitch=6.5, spot_hazards=True, targets=[[-6, 0, 6]],
             hazards=[(x, z) for x in (-12.5, 12.5) for z in range(10, 40, 5)], checkpoints=["final"]),
        dict(L=52, spots=2, pitch=7, spot_hazards=True, targets=[[-3.5, 3.5]],
             hazards=[(x, z) for x in (-7, 7) for z in (22, 26, 30)]),
    ]),
    dict(name="Level13", title="Ferry Hops", opponents=6, width=26, lane=3.0, player=3, accel=32.0, sections=[
        # A jump over water in every section.
        dict(L=62, spots=5, targets=[[-6, 0, 6]], ramps=[(14, None)], water=[(None, None, 22.5, 29.5)],
             checkpoints=["final"]),
        dict(L=62, spots=3, targets=[[-5, 0, 5]], ramps=[(12, None)], water=[(None, None, 20.5, 28.5)],
             checkpoints=["final"]),
        dict(L=58, spots=2, targets=[[-3, 3]], ramps=[(12, None)], water=[(None, None, 20.5, 27.5)],
             checkpoints=["final"]),
    ]),
    dict(name="Level14", title="Pendulums", opponents=6, width=26, lane=3.0, player=3, accel=31.25, sections=[
        # Hazards sliding along the walls and one across the approach to the spots.
        dict(L=64, spots=5, targets=[[-6, 0, 6]], movers=[(-11, 10, 36, 0.15), (11, 36, 10, 0.15)],
             checkpoints=["final"]),
        dict(L=60, spots=3, targets=[[-5, 0, 5]], sweepers=[(24, -11, 11, 0.18)], checkpoints=["final"]),
        dict(L=54, spots=2, targets=[[-3, 3]], movers=[(-8, 12, 30, 0.2), (8, 30, 12, 0.2)]),
    ]),
    dict(name="Level15", title="Slalom", opponents=6, width=26, lane=3.0, player=3, accel=32.0, sections=[
        # Two walls across, the first open on the left, the second on the right.
        dict(L=84, spots=5, gates=[27, 53], targets=[[-8, -6, -4], [4, 6, 8], [-6, 0, 6]],
             narrows=[(24, [(-13, 2)]), (50, [(-2, 13)])], checkpoints=[27, 53]),
        dict(L=58, spots=3, targets=[[-5, 0, 5]], ramps=[(12, None)], water=[(None, None, 20.5, 27.5)],
             checkpoints=["final"]),
        dict(L=52, spots=2, targets=[[-3, 3]], water=[(-13, -7, 10, 32), (7, 13, 10, 32)]),
    ]),
    dict(name="Level16", title="Storm Front", opponents=7, width=28, lane=2.8, player=4, accel=31.0, sections=[
        dict(L=70, spots=6, targets=[[-7, 0, 7]], ramps=[(16, None)], water=[(None, None, 24.5, 31.5)],
             forces=[dict(z=40, l=8, dir=[-1, 0, 0], force=3)], checkpoints=["final"]),
        dict(L=60, spots=3, targets=[[-7, -3, 1]], water=[(10, 14, 12, 40)],
             forces=[dict(z=22, l=16, dir=[1, 0, 0], force=3)], checkpoints=["final"]),
        dict(L=52, spots=2, targets=[[-3, 3]], hazards=[(x, z) for x in (-5, 5) for z in (24, 27, 30)],
             forces=[dict(z=12, l=8, dir=[-1, 0, 0], force=2)]),
    ]),
    dict(name="Level17", title="Slanted Lot", opponents=7, width=28, lane=2.8, player=4, accel=30.5, sections=[
        # Every row at an angle, the last between hazards.
        dict(L=64, spots=5, pitch=5.2, yaw=20, targets=[[-7, 0, 7]], checkpoints=["final"], coins=[(0, 20), (0, 24)]),
        dict(L=60, spots=3, pitch=5.2, yaw=-25, targets=[[-5, 0, 5]], ramps=[(14, None)],
             water=[(None, None, 22.5, 29.5)], checkpoints=["final"]),
        dict(L=54, spots=2, pitch=5.6, yaw=25, spot_hazards=True, targets=[[-3, 3]]),
    ]),
    dict(name="Level18", title="Gauntlet", opponents=7, width=28, lane=2.8, player=4, accel=31.25, sections=[
        # Four sections, each its own obstacle: a jump, an opening, a crosswind, a sweeper.
        dict(L=60, spots=6, targets=[[-7, 0, 7]], ramps=[(14, None)], water=[(None, None, 22.5, 29.5)],
             checkpoints=["final"]),
        dict(L=60, spots=5, gates=[25], targets=[[-1, 0, 1], [-5, 0, 5]], narrows=[(22, [(-5, 5)])],
             checkpoints=[25]),
        dict(L=56, spots=3, targets=[[-6, -2, 2]], water=[(10, 14, 12, 36)],
             forces=[dict(z=20, l=14, dir=[1, 0, 0], force=3)], checkpoints=["final"]),
        dict(L=52, spots=2, targets=[[-3, 3]], sweepers=[(20, -12, 12, 0.2)]),
    ]),
    dict(name="Level19", title="Rush Hour", opponents=8, width=30, lane=2.8, player=4, accel=30.25, sections=[
        # The biggest field: nine cars, four rows.
        dict(L=62, spots=7, targets=[[-8, 0, 8]], forces=[dict(z=12, l=6, dir=[0, 0, 1], force=12)],
             checkpoints=["final"]),
        dict(L=60, spots=5, targets=[[-7, 0, 7]], ramps=[(14, None)], water=[(None, None, 22.5, 29.5)],
             checkpoints=["final"]),
        dict(L=56, spots=3, targets=[[-5, 0, 5]], hazards=[(x, z) for x in (-13, 13) for z in (20, 24, 28)],
             checkpoints=["final"]),
        dict(L=52, spots=2, targets=[[-3, 3]], water=[(-15, -8, 10, 32), (8, 15, 10, 32)]),
    ]),
    dict(name="Level20", title="Last Spot", opponents=8, width=30, lane=2.8, player=4, accel=29.5, sections=[
        # Everything at once.
        dict(L=70, spots=7, targets=[[-8, 0, 8]], ramps=[(16, None)], water=[(None, None, 24.5, 31.5)],
             movers=[(-13, 36, 48, 0.2), (13, 48, 36, 0.2)], checkpoints=["final"]),
        dict(L=64, spots=5, gates=[25], targets=[[-1, 0, 1], [-6, 0, 6]], narrows=[(22, [(-5, 5)])],
             checkpoints=[25]),
        dict(L=58, spots=3, pitch=5.2, yaw=20, targets=[[-6, -2, 2]], water=[(10, 15, 12, 38)],
             forces=[dict(z=22, l=14, dir=[1, 0, 0], force=3)], checkpoints=["final"]),
        dict(L=54, spots=2, pitch=5.6, spot_hazards=True, targets=[[-3, 3]], sweepers=[(18, -13, 13, 0.2)]),
    ]),
]


def r(v):
    v = round(v, 3)
    return int(v) if v == int(v) else v


def vec(*a):
    return [r(x) for x in a]


def ground_slabs(h, z0, z1, holes):
    """Rectangles covering [-h, h] x [z0, z1] minus the holes."""
    zs = sorted({z0, z1, *[c for hole in holes for c in (hole[2], hole[3]) if z0 < c < z1]})
    slabs = []
    for a, b in zip(zs, zs[1:]):
        mid = (a + b) / 2
        cut = sorted((x0, x1) for (x0, x1, hz0, hz1) in holes if hz0 <= mid <= hz1)
        x = -h
        for x0, x1 in cut + [(h, h)]:
            if x0 > x:
                slabs.append((x, x0, a, b))
            x = max(x, x1)
    return slabs


def box_overrides(size, center=None, mesh=True, mesh_size=None):
    f = {"size": vec(*size)}
    if center is not None:
        f["center"] = vec(*center)
    o = [{"component": "Platform.BoxCollider", "fields": f}]
    if mesh:
        o.append({"component": "Platform.MeshRenderer", "fields": {"size": vec(*(mesh_size or size))}})
    return o


def wall(name, x, z, sx, sz, height=1.5, color=(0.85, 0.85, 0.9, 1)):
    size = vec(sx, height, sz)
    return {"name": name, "position": vec(x, height / 2, z), "components": [
        {"type": "Platform.BoxCollider", "fields": {"size": size}},
        {"type": "Platform.MeshRenderer", "fields": {"size": size, "color": list(color)}}]}


def mover(name, x, a, b, speed):
    """A hazard that slides back and forth between two points of the section, there and back
    every 2 / speed seconds. Given x, it runs along the track from z = a to z = b at that x;
    otherwise a and b are (x, z) points."""
    p0, p1 = ((x, a), (x, b)) if x is not None else (a, b)
    return {"name": name, "layer": "Trigger", "position": vec(p0[0], 0, p0[1]), "components": [
        {"type": "Platform.BoxCollider", "fields": {"isTrigger": True, "center": [0, 0.5, 0], "size": [2, 1, 2]}},
        {"type": "DamageDealer", "fields": {"layers": ["CarBody"], "onceTime": False}},
        {"type": "Platform.MeshRenderer", "fields": {"mesh": "HazardMesh", "color": [0.95, 0.45, 0.05, 1]}},
        {"type": "SineMoveAnimation", "fields": {"speed": speed, "startPos": vec(p0[0], 0, p0[1]),
                                                 "endPos": vec(p1[0], 0, p1[1])}}]}


def build(level):
    name, W = level["name"], level["width"]
    h = W / 2
    sections = level["sections"]
    opponents = level["opponents"]
    n_cars = opponents + 1
    starts = [0.0]
    for s in sections[:-1]:
        starts.append(starts[-1] + s["L"] + SECTION_GAP)
    owners = ["Player"] + [f"Opponents/Opponent{i + 1}" for i in range(opponents)]
    lanes = [(i - (n_cars - 1) / 2) * level["lane"] for i in range(n_cars)]
    start_z = -3.0

    section_objs = []
    for si, s in enumerate(sections):
        sec = f"Section{si + 1}"
        base = f"Track/{sec}"
        L = s["L"]
        last = si == len(sections) - 1
        final_gate = L - FINAL_GATE_BACK
        pitch = s.get("pitch", SPOT_PITCH)
        spot_xs = [(j - (s["spots"] - 1) / 2) * pitch for j in range(s["spots"])]
        holes = [(x0 if x0 is not None else -h, x1 if x1 is not None else h, z0, z1)
                 for (x0, x1, z0, z1) in s.get("water", [])]
        children = [{"name": "Start", "position": [0, 0.6, 0]}]

        # Ground, its walls and the fence behind the spots.
        g0 = -8.0 if si == 0 else -6.0
        g1 = L + 8.0
        ground = []
        for k, (x0, x1, z0, z1) in enumerate(ground_slabs(h, g0, g1, holes)):
            ground.append({"template": "templates/track/Ground", "name": f"Slab{k + 1}",
                           "position": vec((x0 + x1) / 2, 0, (z0 + z1) / 2),
                           "overrides": box_overrides((x1 - x0, 1, z1 - z0))})
        ground.append(wall("WallLeft", -h - 0.5, (g0 + g1) / 2, 1, g1 - g0))
        ground.append(wall("WallRight", h + 0.5, (g0 + g1) / 2, 1, g1 - g0))
        ground.append(wall("Fence", 0, L + 6.0, W, 1))
        if si == 0:
            ground.append(wall("BackWall", 0, g0 - 0.5, W + 2, 1))
        children.append({"name": "Ground", "children": ground})

        # Opponent gates: each hands out targets past the next gate; the last one the spots.
        gates = [0.0] + s.get("gates", []) + [final_gate]
        points = []
        for gi, gz in enumerate(gates):
            tp = {"template": "templates/track/EnemyTrackPoint", "name": "Gate" + ("Final" if gi == len(gates) - 1 else str(gi + 1)),
                  "position": vec(0, 0, gz), "overrides": box_overrides((W, 8, 2), center=(0, 4, 0), mesh=False)}
            if gi < len(gates) - 1:
                xs = s["targets"][gi]
                tz = gates[gi + 1] + TARGET_PAST_GATE - gz
                names = [f"WayPoint{k + 1}" for k in range(len(xs))]
                for k, x in enumerate(xs):
                    tp["overrides"].append({"path": names[k], "position": vec(x, 0, tz)})
                for k in range(len(xs), 3):
                    tp["overrides"].append({"path": f"WayPoint{k + 1}", "active": False})
                if len(xs) != 3:
                    tp["overrides"].append({"component": "Game.EnemyTrackPoint", "fields": {
                        "points": [f"{base}/Gates/{tp['name']}/{n}" for n in names]}})
            else:
                tp["overrides"].append({"component": "Game.EnemyTrackPoint", "fields": {
                    "points": [f"{base}/Spots/Spot{j + 1}/WayPoint" for j in range(s["spots"])]}})
                for k in range(3):
                    tp["overrides"].append({"path": f"WayPoint{k + 1}", "active": False})
            points.append(tp)
        children.append({"name": "Gates", "children": points})

        cps = []
        for ci, c in enumerate(s.get("checkpoints", [])):
            cz = final_gate if c == "final" else c
            cps.append({"template": "templates/track/CheckPoint", "name": f"CheckPoint{ci + 1}",
                        "position": vec(0, 0, cz), "overrides": [
                            {"component": "Platform.BoxCollider", "fields": {"center": [0, 4, 0], "size": vec(W, 8, 1)}},
                            {"path": "Banner", "component": "Platform.MeshRenderer", "fields": {"size": vec(W, 0.4, 0.2)}}]})
        if cps:
            children.append({"name": "CheckPoints", "children": cps})

        props = []
        for k, (zlow, width) in enumerate(s.get("ramps", [])):
            w = width or W
            props.append({"template": "templates/track/Ramp", "name": f"Ramp{k + 1}",
                          "position": vec(0, RAMP_RISE, zlow + RAMP_HALF),
                          "overrides": box_overrides((w, 0.5, 8))})
        for k, (x0, x1, z0, z1) in enumerate(holes):
            props.append({"template": "templates/track/Water", "name": f"Water{k + 1}",
                          "position": vec((x0 + x1) / 2, 0, (z0 + z1) / 2),
                          "overrides": box_overrides((x1 - x0, 2, z1 - z0), mesh=False) + [
                              {"path": "Surface", "component": "Platform.MeshRenderer",
                               "fields": {"size": vec(x1 - x0, 0.05, z1 - z0)}}]})
        for k, (x, z) in enumerate(s.get("hazards", [])):
            props.append({"template": "templates/track/Hazard", "name": f"Hazard{k + 1}", "position": vec(x, 0, z)})
        for k, (x, z0, z1, speed) in enumerate(s.get("movers", [])):
            props.append(mover(f"Sweeper{k + 1}", x, z0, z1, speed))
        for k, (z, x0, x1, speed) in enumerate(s.get("sweepers", [])):
            props.append(mover(f"Sweeper{len(s.get('movers', [])) + k + 1}", None, (x0, z), (x1, z), speed))
        for k, (z, gaps) in enumerate(s.get("narrows", [])):
            # A wall across the track with openings: the solid stretches between the gaps.
            edges = [-h] + [e for g in gaps for e in g] + [h]
            for j, (x0, x1) in enumerate(zip(edges[::2], edges[1::2])):
                if x1 - x0 > 0.01:
                    props.append(wall(f"Narrow{k + 1}Wall{j + 1}", (x0 + x1) / 2, z, x1 - x0, 1.2, color=NARROW_COLOR))
        if s.get("spot_hazards"):
            for k, (a, b) in enumerate(zip(spot_xs, spot_xs[1:])):
                props.append({"template": "templates/track/Hazard", "name": f"SpotHazard{k + 1}", "position": vec((a + b) / 2, 0, L)})
        for k, f in enumerate(s.get("forces", [])):
            label = "Booster" if f["dir"] == [0, 0, 1] else "Wind"
            props.append({"template": "templates/track/ForceArea", "name": f"{label}{k + 1}",
                          "position": vec(0, 0.02, f["z"]),
                          "overrides": box_overrides((W, 2, f["l"]), mesh=False) + [
                              {"component": "Platform.MeshRenderer", "fields": {"size": vec(W, 0.05, f["l"])}},
                              {"component": "ForceArea", "fields": {"force": f["force"], "direction": f["dir"]}}]})
        for k, (x, z) in enumerate(s.get("coins", [])):
            props.append({"template": "templates/track/Collectible", "name": f"Coin{k + 1}", "position": vec(x, 0, z)})
        if props:
            children.append({"name": "Props", "children": props})

        spots = []
        for j, x in enumerate(spot_xs):
            spot = {"template": "templates/track/ParkArea", "name": f"Spot{j + 1}", "position": vec(x, 0, 0)}
            if s.get("yaw"):
                spot["rotation"] = vec(0, s["yaw"], 0)
            if not last:
                spot["overrides"] = [{"component": "ParkArea", "fields": {"nextPoint": f"Track/Section{si + 2}/Start"}}]
            spots.append(spot)
        children.append({"name": "Spots", "position": vec(0, 0, L), "children": spots})

        fields = {"parkAreas": [f"{base}/Spots/Spot{j + 1}" for j in range(s["spots"])], "cars": owners}
        if not last:
            fields["nextTrack"] = f"Track/Section{si + 2}"
        section_objs.append({"name": sec, "position": vec(0, 0, starts[si]),
                             "components": [{"type": "TrackController", "fields": fields}], "children": children})

    total = starts[-1] + sections[-1]["L"] + 8
    first = sections[0]
    first_target_z = first["L"] - FINAL_GATE_BACK + TARGET_PAST_GATE
    drivers = []
    cars = ["Car1", "Car2", "Car3", "Car4", "Car5"]
    drivers.append({"template": "templates/drivers/Player", "name": "Player",
                    "position": vec(lanes[level["player"]], 0.5, start_z),
                    "overrides": [{"path": f"Cars/{c}", "component": "Game.CarCheckPointController",
                                   "fields": {"checkPoint": "Track/Section1/Start"}} for c in cars]})
    opp = []
    others = [x for i, x in enumerate(lanes) if i != level["player"]]
    for i, x in enumerate(others):
        opp.append({"template": "templates/drivers/Opponent", "name": f"Opponent{i + 1}",
                    "position": vec(x, 0.5, start_z), "overrides": [
                        {"component": "EnemyController", "fields": {
                            "brakeDistance": 5.5, "respawnCheckTime": 3.0, "respawnDistance": 1.5,
                            "targetPosition": vec(x, 0, first_target_z)}},
                        {"path": "EnemyCar", "component": "Game.CarCheckPointController",
                         "fields": {"checkPoint": "Track/Section1/Start"}},
                        {"path": "EnemyCar", "component": "Game.ArcadeCarPhysics",
                         "fields": {"acceleration": level["accel"]}}]})
    drivers.append({"name": "Opponents", "children": opp})

    root = {"name": name, "components": [
        {"type": "Game.Level", "fields": {"runInitializer": True}},
        {"type": "Game.LevelRoot"}],
        "children": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 24, -18], "rotation": [40, 0, 0],
             "components": [
                 {"type": "Platform.Camera", "fields": {"fieldOfView": 60, "farClipPlane": 500, "background": "Sky"}},
                 {"type": "Platform.CameraBrain", "fields": {"blendTime": 1.2, "blendEase": "InOutSine"}},
                 Line({"type": "ColorController", "fields": {"colorPalette": "SkyPalette", "backgroundMat": "Sky",
                                                        "delta": 0.01, "bgTransitionSpeed": 0.4}})]},
            CAMERAS,
            {"name": "Track", "components": [{"type": "Game.TrackMaster", "fields": {
                "tracks": [f"Track/Section{i + 1}" for i in range(len(sections))]}}], "children": section_objs},
            {"template": "templates/track/Water", "name": "FallCatcher", "position": vec(0, -40, total / 2),
             "overrides": [{"component": "Platform.BoxCollider", "fields": {"size": vec(W + 60, 2, total + 60)}},
                           {"component": "RespawnArea", "fields": {"splashParticle": False, "splashSound": False}},
                           {"path": "Surface", "active": False}]},
        ] + drivers}
    return {"object": root}


class Line(dict):
    """An object written on one line however long it is."""


# The camera director: a close camera on the player's car before the start, the race camera once
# the level starts.
def follow_camera(name, pitch, ahead, distance, damping, active=True, noise=False):
    cam = {"name": name}
    if not active:
        cam["active"] = False
    cam["rotation"] = [pitch, 0, 0]
    cam["components"] = [
        Line({"type": "Platform.VirtualCamera", "fields": {"priority": 10, "follow": "Player/CameraPoint", "lens": {"fieldOfView": 60}}}),
        Line({"type": "Platform.FramingFollow", "fields": {"trackedObjectOffset": [0, 0, ahead], "cameraDistance": distance, "damping": damping}})]
    if noise:
        cam["components"].append(Line({"type": "Platform.CameraNoise", "fields": {"amplitudeGain": 0, "amplitude": [0.2, 0.2, 0], "frequency": 2}}))
    return cam


CAMERAS = {"name": "Cameras", "components": [{"type": "Game.CameraMaster", "fields": {
    "cameras": [{"name": "Default", "camera": "Cameras/Default"},
                Line({"name": "Game Start Camera", "camera": "Cameras/GameStart", "registerToEvent": True, "targetEvent": "LevelStart"})],
    "framingDatas": [Line({"name": "Race", "offset": [0, 0, 12], "rotation": [42, 0, 0], "distance": 30, "duration": 1, "ease": "InOutSine"}),
                     Line({"name": "Close", "offset": [0, 0, 4], "rotation": [30, 0, 0], "distance": 16, "duration": 1, "ease": "InOutSine"})]}}],
    "children": [follow_camera("Default", 32, 5, 20, 0.2),
                 follow_camera("GameStart", 42, 8, 30, 0.3, active=False, noise=True)]}


def dump(v, indent=0, lead=0, width=120):
    """JSON with short values kept on one line; lead = characters already on the line."""
    flat = json.dumps(v, separators=(", ", ": "))
    if indent + lead + len(flat) <= width or isinstance(v, Line) or not isinstance(v, (list, dict)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + dump(x, indent + 2) for x in v) + "\n" + " " * indent + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + dump(x, indent + 2, len(k) + 4)
                              for k, x in v.items()) + "\n" + " " * indent + "}"


def write(out):
    for lv in LEVELS:
        with open(f"{out}/{lv['name']}.json", "w") as f:
            f.write(dump(build(lv)) + "\n")


if CHECK:
    # A level edited by hand after the table wrote it would be lost the next time someone runs this.
    with tempfile.TemporaryDirectory() as tmp:
        write(tmp)
        stale = []
        for lv in LEVELS:
            path = os.path.join(LEVEL_DIR, lv["name"] + ".json")
            with open(os.path.join(tmp, lv["name"] + ".json")) as f:
                want = f.read()
            have = open(path).read() if os.path.exists(path) else None
            if have != want:
                stale.append(f"content/levels/{lv['name']}.json " + ("is missing" if have is None else "differs from the table"))
    for line in stale:
        print("levelgen.py:", line, file=sys.stderr)
    if stale:
        sys.exit("levelgen.py: run tools/levelgen.py to write the levels from the table (or move the edit into it)")
    print(f"ok: {len(LEVELS)} levels match the table")
else:
    write(OUT)
    print("ok")
