#!/usr/bin/env python3
"""Makes every picture of Valdoria from the sources beside this script.

Sprites are text grids in sprites/*.txt (one character per pixel, colours from
sprites/palette.txt); backgrounds and panels are drawn by the code below. Every
random choice uses a fixed seed, so running the script again gives the same bytes.

    python3 assets/art/make_pictures.py            # writes assets/pictures/...
    python3 assets/art/make_pictures.py --sheet /tmp/sheet.png   # also a 3x preview

Only the Python standard library is used: the PNG files are written with zlib.
"""
import math
import os
import random
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITE_DIR = os.path.join(HERE, 'sprites')
OUT_DIR = os.path.normpath(os.path.join(HERE, '..', 'pictures'))

CLEAR = (0, 0, 0, 0)


# ----------------------------------------------------------------------------
# Colours
# ----------------------------------------------------------------------------

def hex_rgba(text):
    text = text.strip().lstrip('#')
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), 255)


def load_palette():
    """Character -> RGBA, from sprites/palette.txt."""
    palette = {'.': CLEAR}
    with open(os.path.join(SPRITE_DIR, 'palette.txt'), encoding='utf-8') as fh:
        for line in fh:
            line = line.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            char, colour = line.split()[:2]
            if len(char) != 1 or char in palette:
                raise ValueError('bad palette line: %r' % line)
            palette[char] = hex_rgba(colour)
    return palette


PAL = load_palette()

# Colour ramps the drawn backgrounds use, darkest first. They sit beside the
# sprite colours (the panel blues run through the sprites' own blues).
PANEL_BLUE = [hex_rgba(c) for c in
              ('0e1648', '14215e', '1c2c80', '24389a', '2c48b4', '3a58c8', '4a6cd8', '5e84e4')]
NIGHT_SKY = [hex_rgba(c) for c in
             ('070a1e', '0a0f2a', '0e1538', '121c46', '182454', '1e2c60')]
EVENING_SKY = [hex_rgba(c) for c in
               ('2a1610', '3c2014', '52301a', '6c4020', '8a5428', 'a86a30', 'c88440', 'e0a058')]
RIM_LIGHT = hex_rgba('c8dcff')
RIM_WHITE = PAL['w']
INK = PAL['k']


def mix(c1, c2, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


# ----------------------------------------------------------------------------
# A picture in memory
# ----------------------------------------------------------------------------

class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.w = width
        self.h = height
        self.px = [[fill] * width for _ in range(height)]

    def get(self, x, y):
        return self.px[y][x]

    def set(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills x0..x1, y0..y1 inclusive."""
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                row[x] = colour

    def paste(self, other, ox, oy):
        """Copies the opaque pixels of another canvas onto this one."""
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[y][x]
                if c[3]:
                    self.set(ox + x, oy + y, c)

    def scaled(self, k):
        out = Canvas(self.w * k, self.h * k)
        for y in range(out.h):
            src = self.px[y // k]
            out.px[y] = [src[x // k] for x in range(out.w)]
        return out

    def png_bytes(self):
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for c in row:
                raw.extend(c)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

        header = struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
                + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as fh:
            fh.write(self.png_bytes())


# ----------------------------------------------------------------------------
# Sprites from text grids
# ----------------------------------------------------------------------------

def load_grid(name):
    """Reads sprites/NAME.txt: '#' comments, 'key: value' settings, grid rows."""
    settings = {}
    rows = []
    with open(os.path.join(SPRITE_DIR, name + '.txt'), encoding='utf-8') as fh:
        for number, line in enumerate(fh, 1):
            line = line.rstrip('\n').rstrip()
            if not line or line.startswith('#'):
                continue
            if ':' in line:
                key, value = line.split(':', 1)
                settings[key.strip()] = value.strip()
                continue
            for ch in line:
                if ch not in PAL:
                    raise ValueError('%s.txt line %d: unknown colour %r' % (name, number, ch))
            rows.append(line)
    if not rows:
        raise ValueError('%s.txt has no grid' % name)
    width = len(rows[0])
    for i, row in enumerate(rows):
        if len(row) != width:
            raise ValueError('%s.txt: row %d is %d wide, not %d' % (name, i, len(row), width))
    return rows, settings


def add_outline(rows, ink='k'):
    """Inks every clear pixel that touches the figure side-on: a one-pixel dark rim."""
    h, w = len(rows), len(rows[0])
    grid = [list(r) for r in rows]
    for y in range(h):
        for x in range(w):
            if rows[y][x] != '.':
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h and rows[ny][nx] not in '.' + ink:
                    grid[y][x] = ink
                    break
    return [''.join(r) for r in grid]


def sprite(name, swap=None, mirror=False):
    """The grid NAME as a canvas; SWAP maps characters to others (a recolour)."""
    rows, settings = load_grid(name)
    if 'outline' in settings:
        rows = add_outline(rows, settings['outline'])
    swap = swap or {}
    canvas = Canvas(len(rows[0]), len(rows))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            canvas.px[y][x] = PAL[swap.get(ch, ch)]
    if mirror:
        canvas.px = [list(reversed(r)) for r in canvas.px]
    return canvas


def placed(inner, width, height, x=0, y=0):
    out = Canvas(width, height)
    out.paste(inner, x, y)
    return out


def cropped(canvas, x0, y0, width, height):
    out = Canvas(width, height)
    for y in range(height):
        out.px[y] = canvas.px[y0 + y][x0:x0 + width]
    return out


# The armour of each figure: the grids are drawn in green (a, b, c).
GREEN = {}
BROWN = {'a': 't', 'b': 'm', 'c': 'e', 'j': '3', 'h': '2', 'H': '1'}
GREY = {'a': '4', 'b': '3', 'c': '2'}
BLUE = {'a': 'u', 'b': 'v', 'c': 'x'}


def store_pictures():
    """Picture store entries: (file, canvas, expected width, expected height)."""
    out = []

    def add(path, canvas, w, h):
        out.append((path, canvas, w, h))

    user = [('hero_front', 16, 24), ('hero_stance', 16, 24), ('hero_side', 16, 24),
            ('hero_hit', 16, 24), ('hero_kneel', 16, 24), ('hero_down', 25, 14),
            ('hero_flash', 16, 24), ('hero_cast', 16, 24)]
    for i, (name, w, h) in enumerate(user):
        add('store/imguser%d.png' % i, sprite(name, GREEN), w, h)

    ally = [('hero_lunge', 16, 24), ('hero_front', 16, 24), ('hero_side', 16, 24),
            ('hero_down2', 24, 14), ('hero_hit', 16, 24), ('hero_kneel', 16, 24),
            ('hero_flash', 16, 24), ('hero_cast2', 15, 24), ('hero_back', 16, 24),
            ('hero_back2', 16, 24)]
    for i, (name, w, h) in enumerate(ally):
        add('store/image2_%d.png' % i, sprite(name, BROWN), w, h)

    monsters = [('soldier', GREY, 32, 48), ('tusker', None, 63, 48), ('soldier', BLUE, 32, 48),
                ('walker', None, 64, 64), ('crow', None, 32, 32), ('wolf', None, 48, 48),
                ('rabbit', None, 32, 32), ('robed', None, 24, 32), ('bubbles', None, 32, 31),
                ('brute', None, 48, 56)]
    for i, (name, swap, w, h) in enumerate(monsters):
        add('store/imgmonster%d.png' % i, sprite(name, swap), w, h)

    add('battle/hand_battle.png', placed(sprite('hand_small'), 32, 32), 32, 32)
    add('battle/hand_name.png', placed(sprite('hand_big'), 32, 32, 1, 5), 32, 32)
    add('battle/hand_turn.png', placed(sprite('hand_big', {'5': 'Y', '4': 'Y', 'w': 'y'}
                                               if False else {'t': 'y', 'm': 'Y'}), 32, 32, 1, 5), 32, 32)
    add('icon.png', sprite('icon'), 32, 32)
    for i in (1, 2, 3):
        add('title/sparkle%d.png' % i, sprite('sparkle%d' % i), 32, 32)
    return out


# ----------------------------------------------------------------------------
# Main
# ----------------------------------------------------------------------------

def all_pictures():
    pictures = store_pictures()
    pictures += backgrounds()
    return pictures


def contact_sheet(pictures, scale=3):
    """A preview of everything on a checker, for looking at the art (not shipped)."""
    pad = 6
    cells = [p[1].scaled(scale) for p in pictures]
    width = 1500
    x = y = pad
    row_h = 0
    spots = []
    for c in cells:
        if x + c.w + pad > width:
            x = pad
            y += row_h + pad
            row_h = 0
        spots.append((x, y))
        x += c.w + pad
        row_h = max(row_h, c.h)
    sheet = Canvas(width, y + row_h + pad)
    for yy in range(sheet.h):
        for xx in range(sheet.w):
            sheet.px[yy][xx] = (90, 90, 100, 255) if ((xx // 12 + yy // 12) % 2) else (110, 110, 122, 255)
    for c, (sx, sy) in zip(cells, spots):
        for yy in range(c.h):
            for xx in range(c.w):
                px = c.px[yy][xx]
                if px[3]:
                    sheet.px[sy + yy][sx + xx] = px
    return sheet


def main(argv):
    pictures = all_pictures()
    only = None
    if '--only' in argv:
        only = argv[argv.index('--only') + 1]
    for path, canvas, w, h in pictures:
        if (canvas.w, canvas.h) != (w, h):
            raise SystemExit('%s is %dx%d, must be %dx%d' % (path, canvas.w, canvas.h, w, h))
        canvas.save(os.path.join(OUT_DIR, path))
    if '--sheet' in argv:
        chosen = [p for p in pictures if only is None or only in p[0]]
        contact_sheet(chosen).save(argv[argv.index('--sheet') + 1])
    print('wrote %d pictures to %s' % (len(pictures), OUT_DIR))


if __name__ == '__main__':
    main(sys.argv[1:])
