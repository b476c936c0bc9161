#!/usr/bin/env python3
"""Draws the fourteen illustrations of the user manual into assets/manual/help/.

The gears, rings, racks, sprockets and pulleys are the program's own drawings: small designs are
written as documents and exported as SVG by dentara-cli, and their outlines (and the labels in
the program's stroke font) are placed on a card with a few notes. The diagrams that show no part
(the tree, the tooth forms, the forces, the Bézier fit) are drawn here directly.

    python3 scripts/manual_illustrations.py [build/apps/dentara-cli/dentara-cli]
"""
import json
import math
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "manual" / "help"
CLI = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build/apps/dentara-cli/dentara-cli"
SVG = "{http://www.w3.org/2000/svg}"

# The card every illustration is drawn on, so it reads in each colour theme of the manual. The
# picture's own size is twice the card's, so that a reader that rasterises it at that size and
# scales it down (the manual's view does) draws it sharp.
WIDTH, HEIGHT = 400, 250
PAPER, INK, FILL, ACCENT, BLUE, GREY = "#fbfaf6", "#2b3440", "#d9e6f2", "#c0392b", "#1f5fa8", "#8a8f96"
FONT = 'font-family="DejaVu Sans, sans-serif"'

DEG = math.pi / 180


# ---- Designs through the program -------------------------------------------------------------

def base_document():
    text = subprocess.run([str(CLI), "new"], check=True, capture_output=True, text=True).stdout
    doc = json.loads(text)
    doc["settings"].update({"guides": False, "labels": False, "centerMarks": True})
    return doc


def gear(id, N, module=2, parent=None, connection=None, angle=0.0, **extra):
    o = {"id": id, "type": "gear", "name": "", "parentId": parent, "connection": connection,
         "angle": angle, "N": N, "module": module, "pressureAngle": 20 * DEG, "shift": 0,
         "backlash": 0, "thickness": 6, "hole": {"type": "round", "d": 5},
         "screws": {"count": 0, "r": 0, "d": 3, "angle": 0}}
    o.update(extra)
    return o


def export(objects, root=1, **settings):
    doc = base_document()
    doc["objects"] = {str(o["id"]): o for o in objects}
    doc["rootId"] = root
    doc["nextId"] = max(o["id"] for o in objects) + 1
    doc["selectedId"] = None
    doc["settings"].update(settings)
    done = subprocess.run([str(CLI), "export", "-", "--format", "svg", "--output", "-"],
                          input=json.dumps(doc), check=True, capture_output=True, text=True)
    return ET.fromstring(done.stdout)


class Drawing:
    """An exported drawing: its groups, its size (mm) and the centre of each part."""

    def __init__(self, svg):
        self.svg = svg
        box = [float(v) for v in svg.get("viewBox").split()]
        self.w, self.h = box[2], box[3]
        self.centres = []
        for group in svg.iter(SVG + "g"):
            if group.get("id") == "center-marks":
                # Each mark is a cross of two strokes; the middle of either is the centre.
                for path in list(group.iter(SVG + "path"))[::2]:
                    nums = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", path.get("d"))]
                    xs, ys = nums[0::2], nums[1::2]
                    self.centres.append(((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2))

    def group(self, name):
        for group in self.svg.iter(SVG + "g"):
            if group.get("id") == name:
                return group
        return None

    def paths(self, name):
        group = self.group(name)
        return [] if group is None else [p.get("d") for p in group.iter(SVG + "path")]

    def place(self, x, y, width, height, fill=FILL, stroke=INK, labels=False):
        """The parts scaled to fit the box (x, y, width, height) of the card; returns the
        markup and the mapping from drawing coordinates to card coordinates."""
        k = min(width / self.w, height / self.h)
        ox = x + (width - self.w * k) / 2
        oy = y + (height - self.h * k) / 2
        sw = 1.1 / k
        out = [f'<g transform="translate({ox:.2f},{oy:.2f}) scale({k:.5f})">']
        for d in self.paths("parts"):
            out.append(f'<path d="{d}" fill="{fill}" fill-rule="evenodd" stroke="{stroke}" '
                       f'stroke-width="{sw:.4f}" stroke-linejoin="round"/>')
        if labels:
            for d in self.paths("labels"):
                out.append(f'<path d="{d}" fill="none" stroke="{BLUE}" stroke-width="{sw:.4f}" '
                           'stroke-linecap="round"/>')
        out.append("</g>")
        return "\n".join(out), (lambda px, py: (ox + px * k, oy + py * k)), k


# ---- The card --------------------------------------------------------------------------------

def card(body, title):
    return (f'<?xml version="1.0" encoding="utf-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{2 * WIDTH}" '
            f'height="{2 * HEIGHT}" viewBox="0 0 {WIDTH} {HEIGHT}">\n'
            f'<title>{title}</title>\n'
            f'<rect x="0.5" y="0.5" width="{WIDTH - 1}" height="{HEIGHT - 1}" rx="8" '
            f'fill="{PAPER}" stroke="#d6d3c8"/>\n{body}\n</svg>\n')


def text(x, y, s, size=12, colour=INK, anchor="start", weight="normal"):
    return (f'<text x="{x:.1f}" y="{y:.1f}" {FONT} font-size="{size}" fill="{colour}" '
            f'text-anchor="{anchor}" font-weight="{weight}">{s}</text>')


def line(x1, y1, x2, y2, colour=INK, width=1.2, dash=None):
    d = f' stroke-dasharray="{dash}"' if dash else ""
    return (f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" stroke="{colour}" '
            f'stroke-width="{width}"{d}/>')


def arrow(x1, y1, x2, y2, colour=ACCENT, width=2.2, head=8):
    a = math.atan2(y2 - y1, x2 - x1)
    p1 = (x2 - head * math.cos(a - 0.4), y2 - head * math.sin(a - 0.4))
    p2 = (x2 - head * math.cos(a + 0.4), y2 - head * math.sin(a + 0.4))
    return (line(x1, y1, x2 - 0.6 * head * math.cos(a), y2 - 0.6 * head * math.sin(a), colour,
                 width) +
            f'<polygon points="{x2:.2f},{y2:.2f} {p1[0]:.2f},{p1[1]:.2f} {p2[0]:.2f},{p2[1]:.2f}" '
            f'fill="{colour}"/>')


def circle(cx, cy, r, colour=GREY, width=1, dash=None, fill="none"):
    d = f' stroke-dasharray="{dash}"' if dash else ""
    return (f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" fill="{fill}" stroke="{colour}" '
            f'stroke-width="{width}"{d}/>')


def write(name, body, title):
    (OUT / f"{name}.svg").write_text(card(body, title), encoding="utf-8")


# ---- The illustrations -----------------------------------------------------------------------

def hero():
    d = Drawing(export([gear(1, 15), gear(2, 30, parent=1, connection="mesh", angle=0),
                        gear(3, 12, parent=2, connection="axle"),
                        gear(4, 24, parent=3, connection="mesh", angle=-70 * DEG)], labels=True))
    body, _, _ = d.place(20, 14, 360, 222, labels=True)
    write("hero", body, "A small gear train")


def train():
    boxes = {1: (40, 40, "#1 driver"), 2: (160, 40, "#2 gear"), 3: (160, 150, "#3 gear"),
             4: (280, 150, "#4 gear")}
    out = []
    links = [(1, 2, "mesh"), (2, 3, "axle"), (3, 4, "mesh")]
    for a, b, kind in links:
        ax, ay, _ = boxes[a]
        bx, by, _ = boxes[b]
        x1, y1, x2, y2 = ax + 40, ay + 20, bx + 40, by + 20
        out.append(line(x1, y1, x2, y2, BLUE if kind == "mesh" else ACCENT, 2.5,
                        None if kind == "mesh" else "6 4"))
        out.append(text((x1 + x2) / 2 + (8 if x1 == x2 else 0), (y1 + y2) / 2 - 6, kind, 12,
                        BLUE if kind == "mesh" else ACCENT, "start" if x1 == x2 else "middle"))
    for x, y, label in boxes.values():
        out.append(f'<rect x="{x}" y="{y}" width="80" height="40" rx="6" fill="{FILL}" '
                   f'stroke="{INK}" stroke-width="1.2"/>')
        out.append(text(x + 40, y + 25, label, 12, INK, "middle", "bold"))
    out.append(text(20, 230, "Each part has one parent: teeth mesh, or parts share an axle.", 12,
                    GREY))
    write("train", "\n".join(out), "A design as a tree of parts")


def anatomy():
    N, m = 12, 2
    d = Drawing(export([gear(1, N, m, hole={"type": "round", "d": 6})]))
    body, to_card, k = d.place(10, 10, 230, 230)
    cx, cy = to_card(*d.centres[0])
    r = m * N / 2
    circles = [("tip", r + m, BLUE, None), ("pitch", r, ACCENT, "5 3"),
               ("base", r * math.cos(20 * DEG), "#2e8b57", "2 3"), ("root", r - 1.25 * m, GREY, "1 3")]
    out = [body]
    for i, (name, radius, colour, dash) in enumerate(circles):
        out.append(circle(cx, cy, radius * k, colour, 1.4, dash))
        y = 60 + 36 * i
        ang = -30 * DEG + i * 20 * DEG
        px, py = cx + radius * k * math.cos(ang), cy + radius * k * math.sin(ang)
        out.append(line(px, py, 262, y - 4, colour, 0.9))
        out.append(text(266, y, f"{name} circle", 13, colour, weight="bold"))
    out.append(text(266, 210, f"N = {N}, module {m}", 12, GREY))
    out.append(text(266, 226, "pitch Ø = N × module", 12, GREY))
    write("anatomy", "\n".join(out), "The circles of a gear")


def internal():
    d = Drawing(export([
        {"id": 1, "type": "internal", "name": "", "parentId": None, "connection": None, "angle": 0,
         "N": 40, "module": 2, "pressureAngle": 20 * DEG, "shift": 0, "backlash": 0, "rim": 5,
         "thickness": 6, "hole": {"type": "none", "d": 0},
         "screws": {"count": 0, "r": 0, "d": 3, "angle": 0}},
        gear(2, 18, parent=1, connection="mesh", angle=30 * DEG)]))
    body, _, _ = d.place(20, 10, 240, 230)
    out = [body, text(268, 100, "ring: 40 teeth", 13, INK, weight="bold"),
           text(268, 122, "pinion: 18", 13, INK, weight="bold"),
           text(268, 152, "both turn the", 12, GREY), text(268, 168, "same way", 12, GREY)]
    write("internal", "\n".join(out), "A ring gear and its pinion")


def rack():
    d = Drawing(export([gear(1, 16), {"id": 2, "type": "rack", "name": "", "parentId": 1,
                                      "connection": "mesh", "angle": 0, "teeth": 12, "module": 2,
                                      "pressureAngle": 20 * DEG, "bodyHeight": 8, "thickness": 6,
                                      "display": "length", "endMargin": None}]))
    body, _, _ = d.place(20, 20, 360, 190)
    out = [body, text(200, 236, "The pinion turns, the rack slides.", 13, GREY, "middle")]
    write("rack", "\n".join(out), "A rack and pinion")


def planetary():
    d = Drawing(export([{"id": 1, "type": "planetary", "name": "", "parentId": None,
                         "connection": None, "angle": 0, "sunN": 12, "planetN": 18, "ringN": 48,
                         "planets": 4, "module": 1.5, "pressureAngle": 20 * DEG, "backlash": 0,
                         "autoShift": True, "rim": 5, "thickness": 6,
                         "roles": {"sun": "input", "carrier": "output", "ring": "fixed"},
                         "sunHole": {"type": "hex", "d": 4, "af": 5},
                         "planetHole": {"type": "round", "d": 4},
                         "ringScrews": {"count": 0, "r": 0, "d": 3, "angle": 0}}]))
    body, _, _ = d.place(10, 10, 230, 230)
    out = [body]
    for i, (a, b) in enumerate([("sun", "12 teeth, input"), ("planets", "4 × 18 teeth"),
                                ("carrier", "output"), ("ring", "48 teeth, fixed")]):
        out.append(text(254, 70 + 36 * i, a, 13, INK, weight="bold"))
        out.append(text(254, 86 + 36 * i, b, 12, GREY))
    out.append(text(254, 214, "ratio 1 + 48/12", 12, ACCENT, weight="bold"))
    out.append(text(254, 230, "= 5:1", 12, ACCENT, weight="bold"))
    write("planetary", "\n".join(out), "A planetary gear set")


def wheel_drive(name, obj, pitch_radius, title, note, colour, width):
    """A chain or belt set; the exporter leaves the chain or belt out, so it is drawn here on the
    pitch circles of the two wheels."""
    d = Drawing(export([obj]))
    body, to_card, k = d.place(16, 16, 368, 190)
    (x1, y1), (x2, y2) = [to_card(*c) for c in d.centres[:2]]
    r1, r2 = pitch_radius(0) * k, pitch_radius(1) * k
    dx, dy = x2 - x1, y2 - y1
    dist = math.hypot(dx, dy)
    base = math.atan2(dy, dx)
    phi = math.acos((r1 - r2) / dist)  # the open loop's tangent points
    p = lambda cx, cy, r, a: (cx + r * math.cos(a), cy + r * math.sin(a))
    a1, a2 = base + phi, base - phi
    t1, t2 = p(x1, y1, r1, a1), p(x2, y2, r2, a1)
    t3, t4 = p(x2, y2, r2, a2), p(x1, y1, r1, a2)
    loop = (f'M{t1[0]:.2f},{t1[1]:.2f} L{t2[0]:.2f},{t2[1]:.2f} '
            f'A{r2:.2f},{r2:.2f} 0 0 0 {t3[0]:.2f},{t3[1]:.2f} '
            f'L{t4[0]:.2f},{t4[1]:.2f} A{r1:.2f},{r1:.2f} 0 1 0 {t1[0]:.2f},{t1[1]:.2f} Z')
    out = [body, f'<path d="{loop}" fill="none" stroke="{colour}" stroke-width="{width}" '
                 f'stroke-opacity="0.75" stroke-dasharray="{"5 3" if name == "chain" else "none"}"/>',
           text(200, 234, note, 13, GREY, "middle")]
    write(name, "\n".join(out), title)


def chain():
    pitch = 9.525
    obj = {"id": 1, "type": "chain", "name": "", "parentId": None, "connection": None,
           "angle": 0, "chain": "06B", "distanceTarget": 80, "chamfer": None,
           "wheels": [{"N": 18, "hole": {"type": "round", "d": 8},
                       "screws": {"count": 0, "r": 0, "d": 3, "angle": 0},
                       "hub": {"side": "none", "d": 0, "w": 0}},
                      {"N": 11, "hole": {"type": "round", "d": 6},
                       "screws": {"count": 0, "r": 0, "d": 3, "angle": 0},
                       "hub": {"side": "none", "d": 0, "w": 0}}]}
    teeth = [18, 11]
    wheel_drive("chain", obj, lambda i: pitch / (2 * math.sin(math.pi / teeth[i])),
                "Two sprockets and a chain", "06B chain, 18 and 11 teeth", INK, 5)


def belt():
    obj = {"id": 1, "type": "belt", "name": "", "parentId": None, "connection": None, "angle": 0,
           "belt": "GT2_2", "distanceTarget": 60, "thickness": 8,
           "wheels": [{"N": 40, "D": 25.46, "hole": {"type": "round", "d": 8},
                       "screws": {"count": 0, "r": 0, "d": 3, "angle": 0}},
                      {"N": 20, "D": 12.73, "hole": {"type": "dflat", "d": 5},
                       "screws": {"count": 0, "r": 0, "d": 3, "angle": 0}}]}
    teeth = [40, 20]
    wheel_drive("belt", obj, lambda i: 2 * teeth[i] / (2 * math.pi), "Two pulleys and a belt",
                "GT2 2 mm belt, 40 and 20 teeth", "#3b3b3b", 4)


def undercut():
    out = []
    for i, (shift, label) in enumerate([(0, "x = 0: undercut"), (0.5, "x = 0.5")]):
        d = Drawing(export([gear(1, 9, 4, shift=shift, hole={"type": "round", "d": 6})]))
        body, _, _ = d.place(10 + 195 * i, 10, 185, 200)
        out += [body, text(102 + 195 * i, 232, label, 13, ACCENT if i == 0 else "#2e8b57", "middle",
                           "bold")]
    write("undercut", "\n".join(out), "Undercut and profile shift")


def backlash():
    d = Drawing(export([gear(1, 12, 5, backlash=1), gear(2, 12, 5, parent=1, connection="mesh",
                                                        angle=0, backlash=1)]))
    paths = d.paths("parts")
    k = min(368 / d.w, 196 / d.h)
    ox, oy = 200 - d.w * k / 2, 14 + (196 - d.h * k) / 2
    out = [f'<g transform="translate({ox:.2f},{oy:.2f}) scale({k:.5f})">']
    for dd, fill in zip(paths, (FILL, "#f3e3c6")):
        out.append(f'<path d="{dd}" fill="{fill}" fill-rule="evenodd" stroke="{INK}" '
                   f'stroke-width="{1.1 / k:.4f}"/>')
    out.append("</g>")
    (x1, y1), (x2, y2) = [(ox + x * k, oy + y * k) for x, y in d.centres[:2]]
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2
    out.append(circle(mx, my, 22, ACCENT, 1.6, "4 3"))
    out.append(text(200, 236, "Backlash 1 mm on each gear: a gap on the idle flanks", 12, GREY,
                    "middle"))
    write("backlash", "\n".join(out), "Backlash between two teeth")


def holes():
    kinds = [("round", {"type": "round", "d": 8}), ("D-flat", {"type": "dflat", "d": 8}),
             ("double D", {"type": "doubleD", "d": 8}), ("keyway", {"type": "keyway", "d": 8}),
             ("hex", {"type": "hex", "d": 0, "af": 8}), ("square", {"type": "square", "d": 0, "af": 7}),
             ("nut trap", {"type": "nutTrap", "d": 3, "size": "M3", "count": 1, "bcd": 0,
                           "bore": 3.2}),
             ("screws", {"type": "round", "d": 5})]
    out = []
    for i, (label, hole) in enumerate(kinds):
        extra = {"hole": hole}
        if label == "screws":
            extra["screws"] = {"count": 4, "r": 8, "d": 3, "angle": 0}
        d = Drawing(export([gear(1, 20, 1.5, **extra)]))
        col, row = i % 4, i // 4
        body, _, _ = d.place(12 + 96 * col, 10 + 118 * row, 88, 88)
        out += [body, text(56 + 96 * col, 116 + 118 * row, label, 12, INK, "middle")]
    write("holes", "\n".join(out), "Bore types")


def helix():
    forms = [("spur", lambda t: 0), ("helical", lambda t: 0.5 * t),
             ("double helical", lambda t: 0.5 * abs(t)), ("herringbone", lambda t: 0.5 * abs(t))]
    out = []
    for i, (name, twist) in enumerate(forms):
        x0, y0, w, h = 16 + 95 * i, 30, 80, 170
        out.append(f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="3" fill="{FILL}" '
                   f'stroke="{INK}" stroke-width="1.2"/>')
        groove = name == "double helical"
        for j in range(-4, 8):
            # Each tooth's line across the face, cut where it leaves the face or meets the
            # groove (drawn by hand: no clip paths, which not every SVG reader offers).
            runs, run = [], []
            for s_ in range(0, 41):
                t = -1 + s_ / 20  # across the face, -1 to 1
                x = x0 + 4 + j * 14 + twist(t) * 50
                inside = x0 + 1 <= x <= x0 + w - 1 and not (groove and abs(t) < 0.15)
                if inside:
                    run.append((x, y0 + h / 2 + t * (h / 2 - 1)))
                elif run:
                    runs.append(run)
                    run = []
            if run:
                runs.append(run)
            for r in runs:
                if len(r) < 2:
                    continue
                out.append('<polyline points="' + " ".join(f"{a:.1f},{b:.1f}" for a, b in r) +
                           f'" fill="none" stroke="{BLUE}" stroke-width="2"/>')
        if groove:
            out.append(f'<rect x="{x0}" y="{y0 + h / 2 - 12.75}" width="{w}" height="25.5" '
                       f'fill="{PAPER}" stroke="{INK}" stroke-width="0.8"/>')
        out.append(text(x0 + w / 2, 224, name, 12, INK, "middle", "bold"))
    out.append(text(200, 20, "Teeth seen from the side, across the face width", 12, GREY, "middle"))
    write("helix", "\n".join(out), "Four tooth forms")


def bezier():
    """An involute from the base circle, cut into three cubic Béziers whose control points lie
    on the curve's tangents (a Hermite fit: each segment matches the curve's ends and their
    directions, as the program's fitter does before it checks the distance)."""
    inv = lambda t: (math.cos(t) + t * math.sin(t), math.sin(t) - t * math.cos(t))
    dinv = lambda t: (t * math.cos(t), t * math.sin(t))
    knots = [0.0, 0.55, 0.95, 1.3]
    # Unit base circle turned so the flank rises up the card; scaled to fit the left part.
    turn = 100 * DEG
    rot = lambda p: (p[0] * math.cos(turn) - p[1] * math.sin(turn),
                     p[0] * math.sin(turn) + p[1] * math.cos(turn))
    scale, ox, oy = 300, 300, 515  # the base circle's centre lies below the card
    card_pt = lambda p: (ox + rot(p)[0] * scale, oy - rot(p)[1] * scale)
    cx, cy = card_pt((0, 0))
    # The part of the base circle that shows on the card: an arc over its top.
    dy = cy - (HEIGHT - 2)
    half = math.sqrt(scale * scale - dy * dy)
    out = [f'<path d="M{cx - half:.2f},{HEIGHT - 2} A{scale},{scale} 0 0 1 {cx + half:.2f},'
           f'{HEIGHT - 2}" fill="none" stroke="{GREY}" stroke-width="1" stroke-dasharray="4 3"/>',
           ""]
    path = []
    for a, b in zip(knots, knots[1:]):
        p0, p3 = inv(a), inv(b)
        d0, d3 = dinv(a), dinv(b)
        h = (b - a) / 3
        p1 = (p0[0] + d0[0] * h, p0[1] + d0[1] * h)
        p2 = (p3[0] - d3[0] * h, p3[1] - d3[1] * h)
        c = [card_pt(q) for q in (p0, p1, p2, p3)]
        if not path:
            path.append(f"M{c[0][0]:.2f},{c[0][1]:.2f}")
        path.append(f"C{c[1][0]:.2f},{c[1][1]:.2f} {c[2][0]:.2f},{c[2][1]:.2f} "
                    f"{c[3][0]:.2f},{c[3][1]:.2f}")
        out.append(line(*c[0], *c[1], "#9b6bff", 1))
        out.append(line(*c[2], *c[3], "#9b6bff", 1))
        for q in (c[1], c[2]):
            out.append(circle(*q, 3.2, "#9b6bff", 1.2, fill=PAPER))
        for q in (c[0], c[3]):
            out.append(circle(*q, 3.6, INK, 1, fill="#9b6bff"))
    out.insert(2, f'<path d="{" ".join(path)}" fill="none" stroke="#2f7de1" stroke-width="3"/>')
    out.append(text(262, 40, "involute flank", 13, "#2f7de1", weight="bold"))
    out.append(text(262, 60, "3 cubic Béziers", 12, GREY))
    out.append(text(262, 80, "● segment ends", 12, "#9b6bff"))
    out.append(text(262, 96, "○ control points", 12, "#9b6bff"))
    out.append(text(310, 238, "base circle", 12, GREY))
    write("bezier", "\n".join(out), "Bézier segments along an involute")


def label(x, y, s, colour, anchor="start"):
    """Bold text on a patch of paper, so that it reads over a drawing."""
    w = 7.6 * len(s)
    left = x - (w / 2 if anchor == "middle" else 0)
    return (f'<rect x="{left - 3:.1f}" y="{y - 13:.1f}" width="{w + 6:.1f}" height="18" rx="3" '
            f'fill="{PAPER}" fill-opacity="0.88"/>' + text(x, y, s, 13, colour, anchor, "bold"))


def forces():
    d = Drawing(export([gear(1, 10, 6, hole={"type": "round", "d": 8})]))
    body, to_card, k = d.place(16, 62, 170, 170)
    cx, cy = to_card(*d.centres[0])
    r = 30 * k  # pitch radius of 10 teeth, module 6
    px, py = cx, cy - r  # the pitch point straight above the centre
    a = 20 * DEG
    ft = 110
    out = [body, circle(cx, cy, r, ACCENT, 1.2, "5 3")]
    fr = ft * math.tan(a)
    out.append(arrow(px, py, px + ft, py, ACCENT))
    out.append(arrow(px, py, px, py + fr, "#2e8b57"))
    out.append(arrow(px, py, px + ft, py + fr, BLUE))
    out.append(line(px + ft, py, px + ft, py + fr, GREY, 1, "3 3"))
    out.append(line(px, py + fr, px + ft, py + fr, GREY, 1, "3 3"))
    out.append(circle(px, py, 3.5, INK, 1, fill=INK))
    out.append(label(px + ft + 10, py + 5, "Ft tangential", ACCENT))
    out.append(label(px + 8, py - 12, "pitch point", INK))
    out.append(label(px + ft + 10, py + fr + 8, "Fn normal", BLUE))
    out.append(label(px - 4, py + fr + 22, "Fr radial", "#2e8b57", "middle"))
    out.append(text(250, 200, "Fr = Ft × tan α", 12, GREY))
    out.append(text(250, 216, "Fn = Ft / cos α", 12, GREY))
    out.append(text(250, 232, "α: pressure angle", 12, GREY))
    write("forces", "\n".join(out), "Forces on a tooth")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for draw in (hero, train, anatomy, internal, rack, planetary, chain, belt, undercut, backlash,
                 holes, helix, bezier, forces):
        draw()
        print(f"{draw.__name__}.svg")
    return 0


if __name__ == "__main__":
    sys.exit(main())
