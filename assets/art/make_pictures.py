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
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITE_DIR = os.path.join(HERE, 'sprites')
OUT_DIR = os.path.normpath(os.path.join(HERE, '..', 'pictures'))
# The game's list of the picture store's entries and their sizes: the pictures drawn here must match it.
STORE_LIST = os.path.normpath(os.path.join(HERE, '..', '..', 'src', 'board', 'frm_pic.h'))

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
        # A picture with no clear pixel is written without its alpha channel, and with a table of its colours
        # when it has no more than 256 (the panels and backgrounds have a few dozen): the game then reads it
        # straight into an opaque picture of one byte a pixel, with nothing to convert.
        opaque = all(c[3] == 255 for row in self.px for c in row)
        colours = {}
        if opaque:
            for row in self.px:
                for c in row:
                    colours.setdefault(tuple(c[:3]), len(colours))
        indexed = opaque and len(colours) <= 256
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for c in row:
                if indexed:
                    raw.append(colours[tuple(c[:3])])
                else:
                    raw.extend(c[:3] if opaque else c)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

        kind = 3 if indexed else 2 if opaque else 6
        header = struct.pack('>IIBBBBB', self.w, self.h, 8, kind, 0, 0, 0)
        table = chunk(b'PLTE', b''.join(bytes(c) for c in colours)) if indexed else b''
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + table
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


def store_sizes():
    """The store's sizes as the game lists them: {'User': [(w, h), ...], 'Ally': [...], 'Monster': [...]}."""
    sizes = {'User': [], 'Ally': [], 'Monster': []}
    with open(STORE_LIST, encoding='utf-8') as f:
        for m in re.finditer(r'\{Store::(User|Ally|Monster), (\d+), (\d+)\}', f.read()):
            sizes[m.group(1)].append((int(m.group(2)), int(m.group(3))))
    return sizes


def store_pictures():
    """Picture store entries: (file, canvas, expected width, expected height)."""
    out = []

    def add(path, canvas, w, h):
        out.append((path, canvas, w, h))

    sizes = store_sizes()

    def add_array(store, stem, sources):
        if len(sources) != len(sizes[store]):
            raise SystemExit('%s: %d pictures drawn, the game lists %d (%s)'
                             % (stem, len(sources), len(sizes[store]), STORE_LIST))
        for i, (canvas, (w, h)) in enumerate(zip(sources, sizes[store])):
            add('store/%s%d.png' % (stem, i), canvas, w, h)

    user = ['hero_front', 'hero_stance', 'hero_side', 'hero_hit', 'hero_kneel', 'hero_down', 'hero_flash',
            'hero_cast']
    add_array('User', 'imguser', [sprite(name, GREEN) for name in user])

    ally = ['hero_lunge', 'hero_front', 'hero_side', 'hero_down2', 'hero_hit', 'hero_kneel', 'hero_flash',
            'hero_cast2', 'hero_back', 'hero_back2']
    add_array('Ally', 'image2_', [sprite(name, BROWN) for name in ally])

    monsters = [('soldier', GREY), ('tusker', None), ('soldier', BLUE), ('walker', None), ('crow', None),
                ('wolf', None), ('rabbit', None), ('robed', None), ('bubbles', None), ('brute', None)]
    add_array('Monster', 'imgmonster', [sprite(name, swap) for name, swap in monsters])

    add('battle/hand_battle.png', placed(sprite('hand_small'), 32, 32), 32, 32)
    add('battle/hand_name.png', placed(sprite('hand_big'), 32, 32, 1, 10), 32, 32)
    # The turn pointer is the list pointer with a gold cuff.
    add('battle/hand_turn.png', placed(sprite('hand_big', {'t': 'y', 'm': 'Y', 'e': 'o'}), 32, 32, 1, 10),
        32, 32)
    add('icon.png', sprite('icon'), 32, 32)
    for i in (1, 2, 3):
        add('title/sparkle%d.png' % i, sprite('sparkle%d' % i), 32, 32)
    return out


# ----------------------------------------------------------------------------
# Drawn backgrounds
# ----------------------------------------------------------------------------

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y):
    """Ordered threshold in [0, 1) for pixel (x, y): hard-edged pixel gradients."""
    return (BAYER4[y & 3][x & 3] + 0.5) / 16.0


def ramp_at(ramp, t, x, y):
    """Colour of RAMP (darkest first) at position t in [0, 1], dithered between steps."""
    t = min(1.0, max(0.0, t))
    p = t * (len(ramp) - 1)
    i = int(p)
    if i < len(ramp) - 1 and p - i > dither(x, y):
        i += 1
    return ramp[i]


def in_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    if r <= 0:
        return True
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r * 0.6


def panel(c, x0, y0, x1, y1, r=6, ramp=PANEL_BLUE, rim=RIM_LIGHT, rim_shade=None, trim=None,
          lo=0.15, hi=0.85):
    """A rounded blue panel: ink edge, light rim, dark inner line, then a vertical
    gradient light at the top and dark at the bottom. TRIM adds a gold line inside."""
    rim_shade = rim_shade or mix(rim, ramp[-1], 0.45)
    height = max(1, y1 - y0 - 8)
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            depth = None
            for d in range(6):
                if in_round_rect(x, y, x0 + d, y0 + d, x1 - d, y1 - d, max(0, r - d)):
                    depth = d
                else:
                    break
            if depth is None:
                continue
            if depth == 0:
                col = INK
            elif depth == 1:
                col = rim
            elif depth == 2:
                col = rim_shade
            elif depth == 3:
                col = ramp[0]
            elif depth == 4 and trim:
                col = trim
            else:
                t = hi - (hi - lo) * (y - y0 - 4) / height
                col = ramp_at(ramp, t, x, y)
                if y == y0 + 4 + (1 if trim else 0):
                    col = ramp[-1]
            c.set(x, y, col)


def framed_panel(width, height, **kw):
    c = Canvas(width, height, INK)
    panel(c, 0, 0, width - 1, height - 1, **kw)
    return c


def status_strip():
    return framed_panel(480, 62, r=6, lo=0.2, hi=0.6)


def command_panel():
    c = Canvas(477, 123, INK)
    panel(c, 0, 0, 190, 122, r=6, lo=0.15, hi=0.6)
    panel(c, 192, 0, 476, 122, r=6, lo=0.15, hi=0.6)
    return c


def value_noise(seed, cell):
    """Smooth noise in [0, 1] on a lattice of CELL pixels, from a fixed seed."""
    rng = random.Random(seed)
    table = {}

    def corner(i, j):
        if (i, j) not in table:
            table[(i, j)] = rng.random()
        return table[(i, j)]

    # fill the table in a fixed order so results never depend on the call order
    for j in range(-2, 64):
        for i in range(-2, 64):
            corner(i, j)

    def at(x, y):
        fx, fy = x / cell, y / cell
        i, j = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - i, fy - j
        tx = tx * tx * (3 - 2 * tx)
        ty = ty * ty * (3 - 2 * ty)
        a = corner(i, j) + (corner(i + 1, j) - corner(i, j)) * tx
        b = corner(i, j + 1) + (corner(i + 1, j + 1) - corner(i, j + 1)) * tx
        return a + (b - a) * ty
    return at


def fractal(seed, cells, weights):
    layers = [value_noise(seed + k, cell) for k, cell in enumerate(cells)]
    total = float(sum(weights))

    def at(x, y):
        return sum(w * f(x, y) for f, w in zip(layers, weights)) / total
    return at


def battlefield():
    W, H = 480, 296
    c = Canvas(W, H)
    rng = random.Random(1987)
    walk = 150                       # top of the pavement
    # night sky, darkest overhead
    for y in range(walk):
        for x in range(W):
            c.px[y][x] = ramp_at(NIGHT_SKY, 0.15 + 0.85 * y / walk, x, y)
    # stars
    star_cols = [hex_rgba('5a6aa0'), hex_rgba('9aa8d8'), PAL['w'], hex_rgba('fff4c8')]
    for _ in range(150):
        x, y = rng.randrange(W), rng.randrange(4, 96)
        if (x - 404) ** 2 + (y - 40) ** 2 < 30 ** 2:
            continue
        k = rng.choice((0, 0, 0, 1, 1, 2, 3))
        c.set(x, y, star_cols[k])
        if k >= 2 and rng.random() < 0.35:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.set(x + dx, y + dy, star_cols[0])
    # the moon with a faint halo
    mx, my, mr = 404, 40, 16
    glow = hex_rgba('2a3a70')
    for y in range(my - 34, my + 35):
        for x in range(mx - 34, mx + 35):
            d = math.hypot(x - mx, y - my)
            if d <= mr:
                col = hex_rgba('fff4c8')
                if (x - mx - 5) ** 2 + (y - my - 4) ** 2 < 20 or (x - mx + 6) ** 2 + (y - my + 5) ** 2 < 10 \
                        or (x - mx + 2) ** 2 + (y - my - 9) ** 2 < 6:
                    col = hex_rgba('e4d6a0')
                if d > mr - 1.5 and (x - mx) + (y - my) > 6:
                    col = hex_rgba('d8c890')
                c.set(x, y, col)
            elif d < mr + 18 and 0 <= y < H and (d - mr) / 18.0 < 1 - dither(x, y):
                c.set(x, y, mix(c.get(x, y), glow, 0.6))
    # two thin clouds drifting across the moon
    cloud, cloud_lit = hex_rgba('1c2450'), hex_rgba('3c4a80')
    for (cx, cy, w) in ((380, 50, 60), (330, 26, 44), (120, 34, 70), (70, 22, 36)):
        for y in range(cy - 4, cy + 5):
            for x in range(cx - w, cx + w):
                e = ((x - cx) / w) ** 2 + ((y - cy) / 4.0) ** 2
                wobble = 0.25 * math.sin(x * 0.21 + cy)
                if e < 0.8 + wobble * 0.4:
                    c.set(x, y, cloud_lit if y <= cy - 2 + (1 if e > 0.5 else 0) else cloud)
    # far rooftops
    far = hex_rgba('0c1230')
    far_win = hex_rgba('8a7030')
    x = 0
    while x < W:
        w = rng.randrange(26, 50)
        top = rng.randrange(64, 92)
        for yy in range(top, walk):
            for xx in range(x, min(W, x + w)):
                c.set(xx, yy, far)
        peak = rng.random() < 0.5
        if peak:
            for k in range(w // 2):
                for xx in (x + k, x + w - 1 - k):
                    for yy in range(top - k // 2, top):
                        c.set(xx, yy, far)
        for _ in range(rng.randrange(0, 3)):
            wx, wy = x + rng.randrange(3, max(4, w - 5)), top + rng.randrange(6, 30)
            c.rect(wx, wy, wx + 1, wy + 2, far_win)
        x += w
    # near houses: plaster and timber, tiled roofs, lit windows
    plaster = [hex_rgba(h) for h in ('2c2a44', '3a3856', '464466')]
    timber = hex_rgba('1a1426')
    roof = [hex_rgba(h) for h in ('2a1222', '42203a', '5a2c48')]
    lit = [hex_rgba('ffe070'), hex_rgba('f0b040'), hex_rgba('c07828')]
    dark_glass = hex_rgba('141c3c')
    houses = [(-6, 70, 92, False), (70, 82, 100, True), (158, 60, 84, False),
              (224, 96, 72, True), (320, 78, 96, False), (402, 84, 80, True)]
    for hx, hw, top, gable in houses:
        x0, x1 = hx, hx + hw
        for y in range(top, walk):
            for xx in range(x0, x1):
                # walls lighter under the eaves; the right-hand strip turns away from the moon
                wall = plaster if xx < x1 - 6 else plaster[:2]
                c.set(xx, y, ramp_at(wall, 0.8 - 0.5 * (y - top) / (walk - top), xx, y))
        # timber frame
        for xx in (x0, x1 - 1):
            c.rect(xx, top, xx + 1, walk - 1, timber)
        for yy in (top, top + 26, walk - 3):
            c.rect(x0, yy, x1 - 1, yy + 1, timber)
        for xx in range(x0 + 22, x1 - 8, 24):
            c.rect(xx, top, xx + 1, walk - 1, timber)
        # roof
        rtop = top - (hw // 3 if gable else 18)
        for y in range(rtop, top + 1):
            if gable:
                half = int((y - rtop) * 1.6) + 2
                a, b = x0 + hw // 2 - half, x0 + hw // 2 + half
            else:
                inset = (top - y) // 2
                a, b = x0 - 4 + inset, x1 + 3 - inset
            a, b = max(a, x0 - 5), min(b, x1 + 4)
            for xx in range(a, b + 1):
                row = (y - rtop) % 5
                col = roof[2] if row == 0 else (roof[0] if row == 4 else roof[1])
                if xx == a or xx == b:
                    col = timber
                c.set(xx, y, col)
        c.rect(x0 - 5, top, x1 + 4, top + 1, timber)
        # windows
        for wx in range(x0 + 7, x1 - 14, 24):
            for wy in (top + 8, top + 34):
                if wy + 14 > walk - 6:
                    continue
                on = rng.random() < 0.6
                c.rect(wx - 1, wy - 1, wx + 10, wy + 14, timber)
                for yy in range(wy, wy + 14):
                    for xx in range(wx, wx + 10):
                        if on:
                            col = lit[0] if (xx - wx) + (yy - wy) < 8 else (lit[1] if yy < wy + 11 else lit[2])
                        else:
                            col = dark_glass if (xx - wx) + (yy - wy) > 3 else plaster[0]
                        c.set(xx, yy, col)
                c.rect(wx + 4, wy, wx + 5, wy + 13, timber)
                c.rect(wx, wy + 6, wx + 9, wy + 7, timber)
                c.rect(wx - 2, wy + 14, wx + 11, wy + 15, plaster[2])
    # doors
    for dx in (96, 250, 346):
        c.rect(dx - 1, walk - 26, dx + 14, walk - 1, timber)
        for y in range(walk - 25, walk - 1):
            for xx in range(dx, dx + 14):
                c.set(xx, y, PAL['e'] if (xx - dx) % 5 else PAL['f'])
        c.set(dx + 11, walk - 13, PAL['Y'])
    # pavement and kerb
    slab, slab_lit, joint = hex_rgba('34364e'), hex_rgba('44486a'), hex_rgba('1e1e34')
    for y in range(walk, walk + 14):
        for x in range(W):
            col = slab_lit if y == walk else slab
            if (x + (0 if y < walk + 7 else 12)) % 24 == 0 or y == walk + 7:
                col = joint
            c.set(x, y, col)
    c.rect(0, walk + 14, W - 1, walk + 15, hex_rgba('5a5e80'))
    c.rect(0, walk + 16, W - 1, walk + 18, hex_rgba('16162a'))
    # cobbled street, rows growing towards the viewer
    mortar = hex_rgba('191a30')
    stones = [hex_rgba(h) for h in ('282a44', '2c2e48', '30324d', '2a2c46')]
    stone_lit, stone_dark = hex_rgba('3a3d5c'), hex_rgba('212238')
    y = walk + 19
    row = 0
    while y < H:
        rh = 6 + row // 2
        x = -rng.randrange(0, 14)
        while x < W:
            sw = rng.randrange(12, 20) + row
            base = rng.choice(stones)
            for yy in range(y, min(H, y + rh)):
                for xx in range(max(0, x), min(W, x + sw)):
                    ex, ey = xx - x, yy - y
                    if ex == 0 or ey == rh - 1:
                        col = mortar
                    elif (ex == 1 and ey in (0, rh - 2)) or (ex == sw - 1 and ey in (0, rh - 2)):
                        col = mortar
                    elif ey == 0:
                        col = stone_lit
                    elif ey == rh - 2 or ex == sw - 1:
                        col = stone_dark
                    else:
                        col = base
                    c.set(xx, yy, col)
            x += sw
        y += rh
        row += 1
    # street lamps with pools of light
    warm = hex_rgba('ffe070')
    for lx in (200, 458):
        for y in range(0, H):
            for x in range(lx - 60, lx + 61):
                if not (0 <= x < W):
                    continue
                d = math.hypot(x - lx, y - 60)
                if d < 24 and (d / 24.0) < 1 - dither(x, y) * 0.9:
                    c.set(x, y, mix(c.get(x, y), warm, 0.16))
                # the lamplight catches the tops of the nearest stones
                pd = ((x - lx) / 56.0) ** 2 + ((y - (walk + 30)) / 14.0) ** 2
                if y > walk + 18 and pd < 1 and c.get(x, y) == stone_lit:
                    c.set(x, y, hex_rgba('6a5a58'))
        post, post_lit = PAL['1'], PAL['2']
        c.rect(lx - 1, 68, lx + 1, walk + 8, post)
        c.rect(lx - 1, 68, lx - 1, walk + 8, post_lit)
        c.rect(lx - 4, walk + 6, lx + 4, walk + 10, post)
        c.rect(lx - 3, walk + 6, lx + 3, walk + 6, post_lit)
        # lantern
        c.rect(lx - 6, 50, lx + 6, 52, post)
        c.rect(lx - 3, 47, lx + 3, 49, post)
        c.rect(lx - 5, 53, lx + 5, 67, post)
        for y in range(54, 66):
            for x in range(lx - 4, lx + 5):
                c.set(x, y, PAL['w'] if (x - lx) ** 2 + (y - 60) ** 2 < 6 else (warm if y < 63 else PAL['Y']))
        c.rect(lx, 54, lx, 65, post)
        c.rect(lx - 6, 67, lx + 6, 68, post)
    return c


def sky_world():
    """Title background: land and sea far below, seen through clouds."""
    W, H = 480, 416
    c = Canvas(W, H)
    height = fractal(11, (96, 48, 24, 12, 6), (8, 4, 2, 1, 0.5))
    clouds = fractal(53, (64, 32, 16, 8), (6, 3, 1.5, 0.75))
    bands = [(0.40, '0e2460'), (0.47, '163a86'), (0.52, '2456aa'), (0.545, '5a94dc'),
             (0.565, 'd8c480'), (0.60, '7ac050'), (0.64, '4c9a3c'), (0.675, '2c6a30'),
             (0.715, 'a07848'), (0.75, '7a6a5a'), (9.0, 'e8e8f0')]
    bands = [(t, hex_rgba(h)) for t, h in bands]
    shade = hex_rgba('0a1030')
    cl_cols = [hex_rgba(h) for h in ('9aa8c8', 'c4d0e6', 'e6ecf6', 'ffffff')]
    hmap = [[0.0] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            h = height(x, y)
            # open sea under the title lettering
            if y < 120:
                h -= 0.22 * (1 - y / 120.0) ** 0.7
            hmap[y][x] = h
    cmap = [[0.0] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            v = clouds(x, y)
            # keep the band under the title lettering clear, fading in below it
            v -= 0.25 * min(1.0, max(0.0, (140 - y) / 40.0))
            cmap[y][x] = v
    for y in range(H):
        for x in range(W):
            h = hmap[y][x]
            for t, col in bands:
                if h < t + (dither(x, y) - 0.5) * 0.012:
                    break
            # relief: slopes facing the light are one step lighter, the others darker
            if h > 0.565 and x > 0 and y > 0:
                slope = h - hmap[y - 1][x - 1]
                if slope > 0.006:
                    col = mix(col, PAL['w'], 0.15)
                elif slope < -0.006:
                    col = mix(col, shade, 0.25)
            # the clouds' shadows fall below and to the right
            sx, sy = x - 10, y - 14
            if 0 <= sx < W and 0 <= sy < H and cmap[sy][sx] > 0.56:
                col = mix(col, shade, 0.35)
            v = cmap[y][x]
            if v > 0.56:
                k = 0 if v < 0.58 else (1 if v < 0.61 else (2 if v < 0.65 else 3))
                up = cmap[y - 2][x - 2] if y > 1 and x > 1 else v
                if up < v - 0.01 and k > 0:
                    k = min(3, k + 1)
                elif up > v + 0.012 and k > 0:
                    k -= 1
                col = cl_cols[k]
            c.px[y][x] = col
    panel(c, 172, 130, 301, 349, r=8, lo=0.1, hi=0.95)
    return c


def evening_sky():
    """Info background: clouds in a brown evening sky, a blue panel below."""
    W, H = 473, 282
    c = Canvas(W, H)
    for y in range(H):
        for x in range(W):
            c.px[y][x] = ramp_at(EVENING_SKY, y / (H - 1.0), x, y)
    rng = random.Random(3)
    body = [hex_rgba(h) for h in ('2e1a1c', '44262a', '5c3432')]
    lit = [hex_rgba('c0703a'), hex_rgba('f0a858'), hex_rgba('ffd890')]
    banks = [(60, 30, 150, 10), (330, 44, 170, 12), (200, 92, 190, 11), (40, 130, 120, 9),
             (420, 150, 110, 10), (130, 210, 140, 9), (380, 236, 130, 8)]
    for bx, by, bw, bh in banks:
        puffs = [(bx + rng.uniform(-bw * 0.5, bw * 0.5), by + rng.uniform(-bh * 0.6, 0),
                  rng.uniform(bh * 0.7, bh * 1.3)) for _ in range(9)]
        puffs.append((bx, by, bh))
        flat = by + bh * 0.6
        for y in range(int(by - bh * 2.5), int(flat) + 2):
            for x in range(int(bx - bw * 0.8), int(bx + bw * 0.8)):
                if not (0 <= x < W and 0 <= y < H) or y > flat:
                    continue
                inside = [p for p in puffs if (x - p[0]) ** 2 + ((y - p[1]) * 1.6) ** 2 <= (p[2] * 1.6) ** 2]
                if not inside:
                    continue
                # lit from below by the sun under the horizon
                below = flat - y
                if below < 2:
                    col = lit[2] if below < 1 else lit[1]
                elif below < 4 + dither(x, y) * 2:
                    col = lit[0]
                else:
                    t = min(1.0, (y - (by - bh * 2.2)) / (bh * 2.2))
                    col = ramp_at(body, 0.25 + 0.75 * t, x, y)
                c.set(x, y, col)
    panel(c, 114, 132, 351, 262, r=8, lo=0.1, hi=0.9)
    return c


def backgrounds():
    gold = PAL['y']
    return [
        ('battle/status.png', status_strip(), 480, 62),
        ('battle/battlefield.png', battlefield(), 480, 296),
        ('battle/menu.png', command_panel(), 477, 123),
        ('attack/panel.png', framed_panel(191, 127, r=6, lo=0.05, hi=1.0), 191, 127),
        ('victory/panel.png', framed_panel(159, 127, r=6, rim=gold, rim_shade=PAL['Y'],
                                           trim=PAL['Y'], lo=0.05, hi=1.0), 159, 127),
        ('title/background.png', sky_world(), 480, 416),
        ('info/background.png', evening_sky(), 473, 282),
    ]

# ----------------------------------------------------------------------------
# Main
# ----------------------------------------------------------------------------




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


def check_corners(path, canvas):
    """Sprites must let the scene show through at all four corners."""
    for x, y in ((0, 0), (canvas.w - 1, 0), (0, canvas.h - 1), (canvas.w - 1, canvas.h - 1)):
        if canvas.px[y][x][3]:
            raise SystemExit('%s: corner %d,%d is not transparent' % (path, x, y))


def check_sizes(pictures):
    for path, canvas, w, h in pictures:
        if (canvas.w, canvas.h) != (w, h):
            raise SystemExit('%s is %dx%d, must be %dx%d' % (path, canvas.w, canvas.h, w, h))


def main(argv):
    sprites = store_pictures()
    if '--check-store' in argv:
        # Draws the store's sprites and checks them against the game's list, writing nothing.
        for path, canvas, _, _ in sprites:
            check_corners(path, canvas)
        check_sizes(sprites)
        print('%d sprites drawn at the sizes %s lists' % (len(sprites), STORE_LIST))
        return
    pictures = sprites + backgrounds()
    for path, canvas, _, _ in sprites:
        check_corners(path, canvas)
    only = None
    if '--only' in argv:
        only = argv[argv.index('--only') + 1]
    check_sizes(pictures)
    for path, canvas, _, _ in pictures:
        canvas.save(os.path.join(OUT_DIR, path))
    if '--sheet' in argv:
        chosen = [p for p in pictures if only is None or only in p[0]]
        contact_sheet(chosen).save(argv[argv.index('--sheet') + 1])
    print('wrote %d pictures to %s' % (len(pictures), OUT_DIR))


if __name__ == '__main__':
    main(sys.argv[1:])
