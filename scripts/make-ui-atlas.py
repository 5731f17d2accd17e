#!/usr/bin/env python3
"""Draws the interface's panel and icon sprites and packs them into one atlas.

Writes assets/ui/atlas.png and assets/ui/atlas.json ({"sprites": {name: [x, y, w, h]}}, pixels
from the top-left). Shapes are signed-distance drawings, antialiased over one pixel, so the
output is the same on every machine. Panels and icons are white (tinted by the UI); the hand and
the markers carry their own colours. Only the standard library is used.

    scripts/make-ui-atlas.py            # rewrites both files
"""

import json
import math
import os
import struct
import zlib

ATLAS = 1024
PAD = 2


# --- signed distances (negative inside) -------------------------------------------------------

def rounded_rect(cx, cy, hw, hh, r):
    def d(x, y):
        qx = abs(x - cx) - (hw - r)
        qy = abs(y - cy) - (hh - r)
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py = x - ax, y - ay
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def polygon(points):
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            px, py = x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -best if inside else best
    return d


def ring_arc(cx, cy, r, width, start, end):
    """A ring segment from angle `start` to `end` (degrees, counter-clockwise, 0 = right)."""
    def d(x, y):
        a = math.degrees(math.atan2(-(y - cy), x - cx)) % 360
        lo, hi = start % 360, end % 360
        within = lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
        if within:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        ends = []
        for ang in (start, end):
            ex = cx + r * math.cos(math.radians(ang))
            ey = cy - r * math.sin(math.radians(ang))
            ends.append(math.hypot(x - ex, y - ey) - width / 2)
        return min(ends)
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def coverage(dist):
    return max(0.0, min(1.0, 0.5 - dist))


# --- sprites ------------------------------------------------------------------------------------

WHITE = (255, 255, 255)
INK = (34, 26, 52)


def layers_sprite(w, h, layers):
    """layers: list of (distance function, rgb[, opacity[, box]]), painted in order; a layer with a
    box (x0, y0, x1, y1) is only evaluated inside it, which keeps large pictures quick to draw."""
    pixels = bytearray(w * h * 4)
    layers = [(layer[0], layer[1], layer[2] if len(layer) > 2 else 1.0, layer[3] if len(layer) > 3 else None)
              for layer in layers]
    for y in range(h):
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            r = g = b = a = 0.0
            for shape, rgb, opacity, box in layers:
                if box and not (box[0] <= px <= box[2] and box[1] <= py <= box[3]):
                    continue
                c = coverage(shape(px, py)) * opacity
                if c <= 0.0:
                    continue
                # Source over.
                na = c + a * (1 - c)
                r = (rgb[0] * c + r * a * (1 - c)) / na
                g = (rgb[1] * c + g * a * (1 - c)) / na
                b = (rgb[2] * c + b * a * (1 - c)) / na
                a = na
            i = (y * w + x) * 4
            pixels[i:i + 4] = bytes((int(r + 0.5), int(g + 0.5), int(b + 0.5), int(a * 255 + 0.5)))
    return w, h, pixels


def ellipse(cx, cy, rx, ry):
    # Scaled circle distance: exact enough for soft shadows and wheels.
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


def vertical_gradient(w, h, top, bottom):
    pixels = bytearray(w * h * 4)
    for y in range(h):
        t = y / (h - 1)
        rgb = bytes(int(top[i] + (bottom[i] - top[i]) * t + 0.5) for i in range(3)) + b"\xff"
        for x in range(w):
            pixels[(y * w + x) * 4:(y * w + x) * 4 + 4] = rgb
    return w, h, pixels


def boxed(points, grow=1.5):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - grow, min(ys) - grow, max(xs) + grow, max(ys) + grow)


def loading_ground():
    """The loading screen's lower half: countryside with a three-lane road running to the horizon.
    540x540; the horizon is at y = 60, the rows above it hold only the hills' tops."""
    w, h, horizon = 540, 540, 60.0
    vx = w / 2
    depth = h - horizon

    def along(bottom_x, y):
        # x of a line that runs from the vanishing point to `bottom_x` at the bottom edge.
        return vx + (bottom_x - vx) * (y - horizon) / depth

    def strip(bottom_x, half_width, y0, y1):
        # A painted line between rows y0 and y1, as wide as perspective makes it there.
        k0, k1 = (y0 - horizon) / depth, (y1 - horizon) / depth
        pts = [(along(bottom_x, y0) - half_width * k0, y0), (along(bottom_x, y0) + half_width * k0, y0),
               (along(bottom_x, y1) + half_width * k1, y1), (along(bottom_x, y1) - half_width * k1, y1)]
        return polygon(pts), boxed(pts)

    grass, hills = (108, 198, 68), (82, 160, 70)
    layers = [
        (rounded_rect(w / 2, (horizon + h) / 2, w / 2 + 4, (h - horizon) / 2, 0.1), grass),
        (union(ellipse(60, horizon + 40, 170, 70), ellipse(300, horizon + 52, 150, 62),
               ellipse(500, horizon + 44, 160, 74)), hills, 1.0, (0, 0, w, horizon + 1)),
    ]
    left, right = -150.0, 690.0  # the road's edges at the bottom row
    verge = [(vx - 9, horizon), (vx + 9, horizon), (right + 120, h), (left - 120, h)]
    asphalt = [(vx - 7, horizon), (vx + 7, horizon), (right, h), (left, h)]
    layers.append((polygon(verge), (217, 192, 138), 1.0, boxed(verge)))
    layers.append((polygon(asphalt), (59, 64, 72), 1.0, boxed(asphalt)))
    for edge in (left + 24, right - 24):
        shape, box = strip(edge, 14, horizon + 2, h + 2)
        layers.append((shape, (245, 245, 245), 1.0, box))
    # Dashed lane lines: equal steps in depth, so dashes shorten toward the horizon.
    for lane_x in (left + (right - left) / 3, left + 2 * (right - left) / 3):
        z = 1.0
        while z < 14.0:
            y_near, y_far = horizon + depth / z, horizon + depth / (z + 0.45)
            shape, box = strip(lane_x, 12, y_far, y_near)
            layers.append((shape, (245, 245, 245), 1.0, box))
            z += 1.35
    return layers_sprite(w, h, layers)


def loading_car():
    """The player's red car seen from behind, with its cyan rim, for the loading screen."""
    red, dark_red, glass, rim = (229, 57, 53), (170, 34, 38), (38, 44, 58), (60, 230, 255)
    body = rounded_rect(160, 150, 132, 52, 30)
    cabin = grown(polygon([(82, 52), (238, 52), (262, 112), (58, 112)]), 10)
    layers = [
        (ellipse(160, 226, 150, 22), (20, 24, 36), 0.35),
        (grown(union(body, cabin), 7), rim),
        (rounded_rect(70, 204, 30, 26, 10), (28, 30, 36)),
        (rounded_rect(250, 204, 30, 26, 10), (28, 30, 36)),
        (cabin, dark_red),
        (grown(polygon([(92, 62), (228, 62), (246, 104), (74, 104)]), 4), glass),
        (body, red),
        (union(rounded_rect(126, 138, 9, 38, 3), rounded_rect(194, 138, 9, 38, 3),
               rounded_rect(126, 46, 9, 8, 3), rounded_rect(194, 46, 9, 8, 3)), (250, 250, 250)),
        (rounded_rect(66, 136, 30, 11, 5), (255, 82, 82)),
        (rounded_rect(254, 136, 30, 11, 5), (255, 82, 82)),
        (rounded_rect(66, 136, 22, 5, 3), (255, 205, 200)),
        (rounded_rect(254, 136, 22, 5, 3), (255, 205, 200)),
        (rounded_rect(160, 188, 124, 12, 6), (52, 56, 66)),
        (rounded_rect(160, 170, 20, 9, 3), (245, 245, 245)),
    ]
    return layers_sprite(320, 250, layers)


def white(w, h, shape):
    return layers_sprite(w, h, [(shape, WHITE)])


def grown(shape, by):
    return lambda x, y: shape(x, y) - by


def sprites():
    s = {}
    # Rounded panel and button faces: nine-sliced by the UI (corner = 0.4 of the size).
    s["panel"] = white(128, 128, rounded_rect(64, 64, 63, 63, 40))
    # A button face: lighter top, a darker lip along the bottom (tinting keeps the shading).
    lip = rounded_rect(64, 64, 63, 63, 40)
    face = rounded_rect(64, 58, 63, 57, 38)
    s["button"] = layers_sprite(128, 128, [(lip, (196, 196, 204)), (face, WHITE)])
    s["pill"] = white(64, 64, circle(32, 32, 31.5))
    s["disc"] = white(128, 128, circle(64, 64, 63))
    # Icons, 128 px, white.
    s["icon_pause"] = white(128, 128, union(rounded_rect(44, 64, 13, 40, 8), rounded_rect(84, 64, 13, 40, 8)))
    s["icon_play"] = white(128, 128, grown(polygon([(42, 26), (42, 102), (104, 64)]), 4))
    restart = union(ring_arc(64, 66, 36, 16, 120, 420 - 20),
                    grown(polygon([(76, 8), (76, 48), (104, 28)]), 2))
    s["icon_restart"] = white(128, 128, restart)
    speaker = union(grown(polygon([(18, 48), (40, 48), (66, 22), (66, 106), (40, 80), (18, 80)]), 3),
                    ring_arc(70, 64, 22, 10, -50, 50), ring_arc(70, 64, 40, 10, -50, 50))
    s["icon_sound"] = white(128, 128, speaker)
    note = union(circle(40, 94, 16), circle(92, 84, 16), capsule(52, 94, 52, 26, 6), capsule(104, 84, 104, 18, 6),
                 grown(polygon([(52, 22), (104, 12), (104, 34), (52, 44)]), 2))
    s["icon_music"] = white(128, 128, note)
    s["icon_cross"] = layers_sprite(128, 128, [
        (union(capsule(24, 24, 104, 104, 15), capsule(104, 24, 24, 104, 15)), INK),
        (union(capsule(24, 24, 104, 104, 9), capsule(104, 24, 24, 104, 9)), (238, 64, 72)),
    ])
    s["icon_next"] = white(128, 128, union(capsule(30, 64, 92, 64, 11), capsule(64, 30, 96, 64, 11),
                                           capsule(64, 98, 96, 64, 11)))
    s["icon_home"] = white(128, 128, union(grown(polygon([(16, 62), (64, 18), (112, 62)]), 4),
                                           rounded_rect(64, 84, 34, 30, 6)))
    lock = union(subtract(rounded_rect(64, 82, 40, 34, 10), circle(64, 80, 8)),
                 ring_arc(64, 50, 24, 12, 0, 180), capsule(40, 50, 40, 60, 6), capsule(88, 50, 88, 60, 6))
    s["lock"] = white(128, 128, lock)
    # The tutorial hand: a pointing finger and a palm, white with a dark outline.
    finger = capsule(58, 22, 58, 74, 13)
    palm = union(rounded_rect(70, 100, 32, 30, 16), capsule(78, 66, 78, 86, 11), capsule(96, 70, 96, 88, 10),
                 capsule(38, 80, 48, 98, 10))
    hand = union(finger, palm)
    s["hand"] = layers_sprite(128, 144, [(grown(hand, 6), INK), (hand, WHITE),
                                         (capsule(58, 20, 58, 26, 5), (250, 214, 180))])
    # Progress-bar markers: the player's car (a yellow disc with a dark rim) and the police (blue).
    s["marker_player"] = layers_sprite(96, 96, [(circle(48, 48, 44), INK), (circle(48, 48, 36), (255, 206, 48)),
                                                (grown(polygon([(48, 24), (68, 62), (28, 62)]), 2), INK)])
    s["marker_police"] = layers_sprite(96, 96, [(circle(48, 48, 44), INK), (circle(48, 48, 36), (64, 128, 255)),
                                                (rounded_rect(48, 48, 18, 8, 4), WHITE)])
    # A swipe arrow for the tutorial.
    s["arrow"] = white(128, 96, union(capsule(20, 48, 96, 48, 12), capsule(76, 20, 106, 48, 12),
                                      capsule(76, 76, 106, 48, 12)))
    s["arrow_left"] = white(128, 96, union(capsule(108, 48, 32, 48, 12), capsule(52, 20, 22, 48, 12),
                                           capsule(52, 76, 22, 48, 12)))
    # The loading screen's picture: a sky from deep blue to the pale horizon, the road and the car.
    s["loading_sky"] = vertical_gradient(16, 256, (38, 104, 222), (214, 232, 244))
    s["loading_ground"] = loading_ground()
    s["loading_car"] = loading_car()
    return s


# --- packing and PNG ----------------------------------------------------------------------------

def pack(items):
    atlas = bytearray(ATLAS * ATLAS * 4)
    rects = {}
    x = y = PAD
    row = 0
    for name, (w, h, pixels) in sorted(items.items(), key=lambda kv: (-kv[1][1], kv[0])):
        if x + w + PAD > ATLAS:
            x = PAD
            y += row + PAD
            row = 0
        if y + h + PAD > ATLAS:
            raise SystemExit("atlas full at " + name)
        for line in range(h):
            start = ((y + line) * ATLAS + x) * 4
            atlas[start:start + w * 4] = pixels[line * w * 4:(line + 1) * w * 4]
        rects[name] = [x, y, w, h]
        x += w + PAD
        row = max(row, h)
    return atlas, rects


def write_png(path, width, height, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")
    os.makedirs(root, exist_ok=True)
    atlas, rects = pack(sprites())
    write_png(os.path.join(root, "atlas.png"), ATLAS, ATLAS, atlas)
    with open(os.path.join(root, "atlas.json"), "w") as f:
        json.dump({"texture": "ui/atlas.png", "sprites": rects}, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
