#!/usr/bin/env python3
"""Writes the road game's sprites to assets/sprites/ as RGBA PNGs.

    scripts/make-sprites.py          (needs fonts-noto-color-emoji and fonts-dejavu-core)

- face_<Emotion>.png: the emoji faces above the cars, one per face emotion, rendered from
  Debian's Noto Color Emoji font through SDL2_ttf.
- booster_<Type>.png: the booster pickup icons (purple star, green "x2", orange arrow up, gold
  crown, blue bubble), drawn from signed distances; the "x2" glyphs come from DejaVu Sans Bold.
- led_off.png / led_on.png: the merge lights above the player's car.
The output is committed; the game never needs the fonts at run time.
"""

import ctypes
import ctypes.util
import math
import struct
import sys
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "assets" / "sprites"
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = 128

# Face emotion (its name in the game) -> emoji code points.
FACES = {
    "Smile": "\U0001F642",       # slightly smiling face
    "HeavySmile": "\U0001F604",  # grinning face with smiling eyes
    "Cool": "\U0001F60E",        # sunglasses
    "Sleep": "\U0001F634",       # sleeping face
    "zZz": "\U0001F4A4",         # zzz
    "Fear": "\U0001F628",        # fearful face
    "Love": "\U0001F60D",        # heart eyes
    "Sad": "\U0001F622",         # crying face
    "Shocked": "\U0001F631",     # screaming in fear
    "Shy": "\U0001F633",         # flushed face
    "BigSmile": "\U0001F601",    # beaming face
}


def write_png(path, width, height, rgba):
    """rgba: bytes of width*height*4, top row first."""
    raw = b"".join(b"\x00" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


# --- SDL2_ttf through ctypes -------------------------------------------------------------------


class SDL_Color(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]


class SDL_Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int), ("h", ctypes.c_int),
                ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


SDL_PIXELFORMAT_ABGR8888 = 0x16762004  # bytes R, G, B, A on little-endian machines


def load_sdl():
    sdl = ctypes.CDLL(ctypes.util.find_library("SDL2"))
    ttf = ctypes.CDLL(ctypes.util.find_library("SDL2_ttf"))
    ttf.TTF_OpenFont.restype = ctypes.c_void_p
    ttf.TTF_OpenFont.argtypes = [ctypes.c_char_p, ctypes.c_int]
    ttf.TTF_RenderUTF8_Blended.restype = ctypes.POINTER(SDL_Surface)
    ttf.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, SDL_Color]
    sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(SDL_Surface)
    sdl.SDL_ConvertSurfaceFormat.argtypes = [ctypes.POINTER(SDL_Surface), ctypes.c_uint32, ctypes.c_uint32]
    sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(SDL_Surface)]
    sdl.SDL_GetError.restype = ctypes.c_char_p
    if ttf.TTF_Init() != 0:
        sys.exit("make-sprites: TTF_Init failed: " + sdl.SDL_GetError().decode())
    return sdl, ttf


def render_text(sdl, ttf, font, text, color=(255, 255, 255, 255)):
    """Returns (w, h, list of (r, g, b, a) floats 0..1) of one rendered line."""
    surf = ttf.TTF_RenderUTF8_Blended(font, text.encode("utf-8"), SDL_Color(*color))
    if not surf:
        sys.exit("make-sprites: cannot render %r: %s" % (text, sdl.SDL_GetError().decode()))
    conv = sdl.SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ABGR8888, 0)
    sdl.SDL_FreeSurface(surf)
    s = conv.contents
    buf = ctypes.string_at(s.pixels, s.pitch * s.h)
    px = []
    for y in range(s.h):
        row = buf[y * s.pitch:y * s.pitch + s.w * 4]
        for x in range(s.w):
            r, g, b, a = row[x * 4:x * 4 + 4]
            px.append((r / 255, g / 255, b / 255, a / 255))
    w, h = s.w, s.h
    sdl.SDL_FreeSurface(conv)
    return w, h, px


def sample(img, x, y):
    """Bilinear sample of (w, h, px) at continuous pixel coordinates, premultiplied."""
    w, h, px = img
    x -= 0.5
    y -= 0.5
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    acc = [0.0, 0.0, 0.0, 0.0]
    for dx, dy, wt in ((0, 0, (1 - fx) * (1 - fy)), (1, 0, fx * (1 - fy)), (0, 1, (1 - fx) * fy), (1, 1, fx * fy)):
        xi, yi = x0 + dx, y0 + dy
        if 0 <= xi < w and 0 <= yi < h:
            r, g, b, a = px[yi * w + xi]
            acc[0] += r * a * wt
            acc[1] += g * a * wt
            acc[2] += b * a * wt
            acc[3] += a * wt
    return acc


def fit_to_canvas(img, size, margin):
    """Scales the image's opaque box to fit a size x size canvas with `margin` pixels, centred."""
    w, h, px = img
    xs = [i % w for i, p in enumerate(px) if p[3] > 0.02]
    ys = [i // w for i, p in enumerate(px) if p[3] > 0.02]
    x0, x1, y0, y1 = min(xs), max(xs) + 1, min(ys), max(ys) + 1
    scale = (size - 2 * margin) / max(x1 - x0, y1 - y0)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    out = bytearray(size * size * 4)
    # Supersample 2x2 so downscaling stays smooth.
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sx in (0.25, 0.75):
                for sy in (0.25, 0.75):
                    u = cx + (x + sx - size / 2) / scale
                    v = cy + (y + sy - size / 2) / scale
                    s = sample(img, u, v)
                    for k in range(4):
                        acc[k] += s[k] * 0.25
            a = acc[3]
            i = (y * size + x) * 4
            if a > 0:
                out[i:i + 4] = bytes(int(min(1, c / a) * 255 + 0.5) for c in acc[:3]) + bytes([int(a * 255 + 0.5)])
    return bytes(out)


# --- drawn icons -------------------------------------------------------------------------------


def cov(d):
    return max(0.0, min(1.0, 0.5 - d))


def over(top, below):
    ta = top[3]
    a = ta + below[3] * (1 - ta)
    if a <= 0:
        return (0, 0, 0, 0)
    return tuple((top[k] * ta + below[k] * below[3] * (1 - ta)) / a for k in range(3)) + (a,)


def hexc(h, a=1.0):
    return (int(h[1:3], 16) / 255, int(h[3:5], 16) / 255, int(h[5:7], 16) / 255, a)


def star_d(x, y, r_out, r_in, points=5):
    """Signed distance-ish of a star (good enough for anti-aliased edges)."""
    ang = math.atan2(x, y)
    r = math.hypot(x, y)
    seg = math.pi / points
    a = (ang % (2 * seg)) - seg
    # Edge line between an outer tip at angle 0 and an inner corner at angle seg.
    tip = (0.0, r_out)
    inner = (r_in * math.sin(seg), r_in * math.cos(seg))
    px, py = r * math.sin(abs(a)), r * math.cos(abs(a))
    ex, ey = inner[0] - tip[0], inner[1] - tip[1]
    nx, ny = ey, -ex
    ln = math.hypot(nx, ny)
    return ((px - tip[0]) * nx + (py - tip[1]) * ny) / ln


def disc_back(x, y, fill, rim):
    c = (0, 0, 0, 0)
    r = math.hypot(x, y)
    c = over(hexc("#ffffff", 0.35 * cov(r - 60)), c)
    c = over(hexc(rim, cov(r - 56)), c)
    c = over(hexc(fill, cov(r - 50)), c)
    return c


def icon_immortality(x, y):
    c = disc_back(x, y, "#4a148c", "#e1bee7")
    d = -star_d(x, y - 4, 44, 19)
    c = over(hexc("#ffffff", cov(d - 4)), c)
    c = over(hexc("#ba68c8", cov(d)), c)
    c = over(hexc("#f3e5f5", 0.8 * cov(math.hypot(x + 8, y + 14) - 6)), c)
    return c


def icon_levelup(x, y):
    c = disc_back(x, y, "#e65100", "#ffe0b2")
    # Arrow: a triangle head and a shaft.
    yy = -y  # up positive
    head = max(yy - 40, -(yy - 2), abs(x) * 1.0 + yy - 40)
    shaft = max(abs(x) - 12, yy - 6, -(yy + 36))
    d = min(head, shaft)
    c = over(hexc("#ffffff", cov(d - 4)), c)
    c = over(hexc("#ffa726", cov(d)), c)
    return c


def icon_gold(x, y):
    c = disc_back(x, y, "#8d6e00", "#fff59d")
    yy = -y
    # Crown: a band and three spikes, with jewels.
    band = max(abs(x) - 36, abs(yy + 18) - 10)
    spikes = []
    for sx in (-30, 0, 30):
        spikes.append(max(abs(x - sx) * 1.9 + (yy - 32) * 1.0 - 6, -(yy + 10)))
    body = max(abs(x) - 36, -(yy + 28), yy - 4)
    d = min([band, body] + spikes)
    c = over(hexc("#ffffff", cov(d - 4)), c)
    c = over(hexc("#fbc02d", cov(d)), c)
    c = over(hexc("#fff176", 0.9 * cov(max(abs(x) - 34, abs(yy + 18) - 3))), c)
    for sx in (-30, 0, 30):
        c = over(hexc("#e53935", cov(math.hypot(x - sx, yy - 30) - 5)), c)
    return c


def icon_shield(x, y):
    c = (0, 0, 0, 0)
    r = math.hypot(x, y)
    # A translucent blue bubble with a bright rim and a highlight.
    c = over(hexc("#2979ff", 0.45 * cov(r - 56)), c)
    c = over(hexc("#82b1ff", cov(abs(r - 52) - 5)), c)
    c = over(hexc("#e3f2fd", 0.9 * cov(math.hypot((x + 20) * 0.8, (y + 24) * 1.4) - 12)), c)
    c = over(hexc("#e3f2fd", 0.7 * cov(math.hypot(x - 24, y - 26) - 5)), c)
    return c


def draw(shade, size=SIZE, ss=3):
    out = bytearray(size * size * 4)
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    x = px + (sx + 0.5) / ss - size / 2
                    y = py + (sy + 0.5) / ss - size / 2
                    r, g, b, a = shade(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = ss * ss
            a = acc[3] / n
            i = (py * size + px) * 4
            if a > 0:
                out[i:i + 4] = bytes(int(min(1, acc[k] / acc[3]) * 255 + 0.5) for k in range(3)) + bytes([int(a * 255 + 0.5)])
    return bytes(out)


def icon_double(sdl, ttf):
    font = ttf.TTF_OpenFont(BOLD_FONT.encode(), 96)
    if not font:
        sys.exit("make-sprites: cannot open " + BOLD_FONT)
    text = render_text(sdl, ttf, font, "\u00d72")
    glyphs = fit_to_canvas(text, SIZE, 30)
    back = draw(lambda x, y: disc_back(x, y, "#1b5e20", "#c8e6c9"))
    out = bytearray(back)
    for i in range(0, len(out), 4):
        a = glyphs[i + 3] / 255
        if a <= 0:
            continue
        top = (0.85, 1.0, 0.6, a)
        below = tuple(out[i + k] / 255 for k in range(4))
        c = over(top, below)
        out[i:i + 4] = bytes(int(v * 255 + 0.5) for v in c)
    return bytes(out)


def led(on):
    def shade(x, y):
        r = math.hypot(x, y)
        if on:
            c = over(hexc("#ffee58", 0.55 * cov(r - 60) * max(0.0, 1 - r / 62)), (0, 0, 0, 0))
            c = over(hexc("#fff176", cov(r - 34)), c)
            c = over(hexc("#ffffff", cov(r - 18)), c)
            return c
        c = over(hexc("#212121", cov(r - 44)), (0, 0, 0, 0))
        c = over(hexc("#546e7a", cov(abs(r - 40) - 3)), c)
        return c

    return draw(shade, ss=2)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    sdl, ttf = load_sdl()
    emoji = ttf.TTF_OpenFont(EMOJI_FONT.encode(), 109)  # the font's one bitmap size
    if not emoji:
        sys.exit("make-sprites: cannot open %s (apt-get install fonts-noto-color-emoji)" % EMOJI_FONT)
    for name, cp in FACES.items():
        img = render_text(sdl, ttf, emoji, cp)
        write_png(OUT / ("face_%s.png" % name), SIZE, SIZE, fit_to_canvas(img, SIZE, 4))
    write_png(OUT / "booster_Immortality.png", SIZE, SIZE, draw(icon_immortality))
    write_png(OUT / "booster_DoubleCollect.png", SIZE, SIZE, icon_double(sdl, ttf))
    write_png(OUT / "booster_CarLevelUp.png", SIZE, SIZE, draw(icon_levelup))
    write_png(OUT / "booster_GoldCar.png", SIZE, SIZE, draw(icon_gold))
    write_png(OUT / "booster_Shield.png", SIZE, SIZE, draw(icon_shield))
    write_png(OUT / "led_off.png", SIZE, SIZE, led(False))
    write_png(OUT / "led_on.png", SIZE, SIZE, led(True))
    print("make-sprites: wrote %d sprites to %s" % (len(FACES) + 7, OUT))


if __name__ == "__main__":
    main()
