#!/usr/bin/python3
"""Draws the sample level's pictures and writes them as PNG files beside the
scripts that use them (demo/game/ and demo/data/effects/):
    /usr/bin/python3 demo/art/makeArt.py
Needs Pillow (Debian: python3-pil). The PNGs are checked in, so the sample
itself needs nothing of this at run time.

Everything is small pixel art drawn texel by texel, meant to be shown with
the image maps' filterMode NONE:
  player.png   the player, 8 x 2 cells of 20 x 28: stand (0-1), run (2-7),
               jump (8-9), fall (10-11), die (12-15)
  tiles.png    the tile sheet, 4 x 2 cells of 16 x 16: stone wall, grassy
               floor, floor below grass, dark stone, torch flame (4-7)
  sky.png      the background scroller's picture, 128 x 128, repeats both ways
               (the scrollers' pictures have sides that are powers of two)
  hills.png    the hills scroller's picture, 128 x 64, repeats left to right
  plank.png, crate.png, block.png, stone.png, spikes.png, lamp.png,
  plate.png, branch.png, marker.png   the level's sprites
  spark.png    the sparks' particle (demo/data/effects/)
"""
import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, '..', 'game')
EFFECTS = os.path.join(HERE, '..', 'data', 'effects')

CLEAR = (0, 0, 0, 0)
OUTLINE = (28, 20, 24, 255)


def rgb(text, alpha=255):
    text = text.lstrip('#')
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4)) + (alpha,)


def noise(x, y, seed):
    """A fixed pseudo-random value 0..1 per texel, so every run draws the same."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def shade(colour, amount):
    """Lighter (amount > 0) or darker (amount < 0), keeping alpha."""
    r, g, b, a = colour
    if amount >= 0:
        return (int(r + (255 - r) * amount), int(g + (255 - g) * amount), int(b + (255 - b) * amount), a)
    k = 1 + amount
    return (int(r * k), int(g * k), int(b * k), a)


def save(image, folder, name):
    image.save(os.path.join(folder, name), optimize=True)


# ------------------------------------------------------------------------------
# Player


SKIN = rgb('#f0c090')
HAIR = rgb('#5a3418')
SHIRT = rgb('#d83a2a')
PANTS = rgb('#2f4fa8')
BOOTS = rgb('#3a2418')


def limb(draw, start, end, colour, width=2):
    draw.line([start, end], fill=colour, width=width)


def figure(draw, ox, oy, pose):
    """One player cell at (ox, oy): 20 x 28, facing right, feet on row 27."""
    body_drop = pose.get('drop', 0)
    tilt = pose.get('tilt', 0.0)
    hip = (ox + 10, oy + 19 + body_drop)

    def turn(point):
        # Tilts the whole figure about the hip (dying).
        if not tilt:
            return point
        dx, dy = point[0] - hip[0], point[1] - hip[1]
        c, s = math.cos(tilt), math.sin(tilt)
        return (hip[0] + dx * c - dy * s, hip[1] + dx * s + dy * c)

    # Legs: angle of thigh and shin from straight down, per leg.
    for index, (thigh, shin) in enumerate(pose['legs']):
        knee = (hip[0] + 5 * math.sin(thigh), hip[1] + 5 * math.cos(thigh))
        foot = (knee[0] + 4 * math.sin(shin), knee[1] + 4 * math.cos(shin))
        colour = PANTS if index else shade(PANTS, -0.25)
        limb(draw, turn(hip), turn(knee), colour, 3)
        limb(draw, turn(knee), turn(foot), colour, 3)
        limb(draw, turn(foot), turn((foot[0] + 2, foot[1])), BOOTS, 2)
    # Torso and head.
    shoulder = (hip[0], hip[1] - 8)
    torso = [turn(p) for p in ((hip[0] - 3, hip[1]), (hip[0] + 3, hip[1]), (shoulder[0] + 3, shoulder[1]),
                               (shoulder[0] - 3, shoulder[1]))]
    draw.polygon(torso, fill=SHIRT, outline=shade(SHIRT, -0.45))
    head = turn((shoulder[0] + 1, shoulder[1] - 5))
    draw.ellipse([head[0] - 4, head[1] - 4, head[0] + 4, head[1] + 4], fill=SKIN, outline=OUTLINE)
    # Hair over the top and the back of the head; the face looks right.
    draw.chord([head[0] - 4, head[1] - 5, head[0] + 4, head[1] + 1], 180, 360, fill=HAIR)
    draw.rectangle([head[0] - 4, head[1] - 2, head[0] - 2, head[1] + 1], fill=HAIR)
    eye = turn((shoulder[0] + 3, shoulder[1] - 5))
    if pose.get('dead'):
        draw.line([(eye[0] - 1, eye[1] - 1), (eye[0] + 1, eye[1] + 1)], fill=OUTLINE)
        draw.line([(eye[0] - 1, eye[1] + 1), (eye[0] + 1, eye[1] - 1)], fill=OUTLINE)
    else:
        draw.point([eye], fill=OUTLINE)
    # Arms: angle from straight down at the shoulder.
    for index, (upper, lower) in enumerate(pose['arms']):
        elbow = (shoulder[0] + 4 * math.sin(upper), shoulder[1] + 1 + 4 * math.cos(upper))
        hand = (elbow[0] + 4 * math.sin(lower), elbow[1] + 4 * math.cos(lower))
        colour = SHIRT if index else shade(SHIRT, -0.2)
        limb(draw, turn((shoulder[0], shoulder[1] + 1)), turn(elbow), colour, 2)
        limb(draw, turn(elbow), turn(hand), SKIN, 2)


def player_sheet():
    d = math.radians
    poses = [
        # stand, and stand breathing in
        {'legs': [(d(-6), d(-6)), (d(6), d(6))], 'arms': [(d(8), d(4)), (d(-8), d(-4))]},
        {'legs': [(d(-6), d(-6)), (d(6), d(6))], 'arms': [(d(12), d(8)), (d(-12), d(-8))], 'drop': 0},
    ]
    # run: six phases of a stride
    for i in range(6):
        a = math.sin(i / 6.0 * 2 * math.pi)
        b = math.cos(i / 6.0 * 2 * math.pi)
        poses.append({'legs': [(d(35 * a), d(35 * a - 30 - 25 * max(0.0, b))),
                               (d(-35 * a), d(-35 * a - 30 - 25 * max(0.0, -b)))],
                      'arms': [(d(-40 * a), d(-40 * a + 60)), (d(40 * a), d(40 * a + 60))],
                      'drop': 1 if abs(a) < 0.5 else 0})
    # jump: take-off and tucked
    poses.append({'legs': [(d(20), d(-20)), (d(-10), d(-50))], 'arms': [(d(150), d(170)), (d(120), d(150))]})
    poses.append({'legs': [(d(60), d(-40)), (d(40), d(-60))], 'arms': [(d(140), d(160)), (d(110), d(140))],
                  'drop': -1})
    # fall: arms up, legs dangling
    poses.append({'legs': [(d(-10), d(10)), (d(15), d(25))], 'arms': [(d(160), d(200)), (d(-160), d(-200))]})
    poses.append({'legs': [(d(10), d(-10)), (d(-15), d(-25))], 'arms': [(d(140), d(170)), (d(-140), d(-170))]})
    # die: struck, knees giving way, slumped, fading
    poses.append({'legs': [(d(-20), d(-20)), (d(20), d(20))], 'arms': [(d(120), d(90)), (d(-120), d(-90))],
                  'dead': True})
    poses.append({'legs': [(d(40), d(-30)), (d(60), d(-20))], 'arms': [(d(60), d(30)), (d(-60), d(-30))],
                  'dead': True, 'tilt': d(-15), 'drop': 3})
    poses.append({'legs': [(d(80), d(-70)), (d(95), d(-60))], 'arms': [(d(20), d(10)), (d(-20), d(-10))],
                  'dead': True, 'tilt': d(-30), 'drop': 6})
    poses.append(dict(poses[-1]))

    sheet = Image.new('RGBA', (160, 56), CLEAR)
    for index, pose in enumerate(poses):
        cell = Image.new('RGBA', (20, 28), CLEAR)
        figure(ImageDraw.Draw(cell), 0, 0, pose)
        if index == 15:
            # The last frame fades to a ghost of itself.
            faded = [(r, g, b, a // 3) for (r, g, b, a) in cell.getdata()]
            cell.putdata(faded)
        sheet.paste(cell, ((index % 8) * 20, (index // 8) * 28))
    return sheet


# ------------------------------------------------------------------------------
# Tiles


def stone_tile(base, seed, mortar):
    """Two courses of stone bricks, offset, with mortar lines and speckle."""
    tile = Image.new('RGBA', (16, 16), base)
    px = tile.load()
    for y in range(16):
        for x in range(16):
            course = y // 8
            shift = 0 if course == 0 else 8
            edge_y = y % 8 == 7
            edge_x = (x + shift) % 16 == 15
            n = noise(x, y, seed)
            if edge_y or edge_x:
                px[x, y] = mortar
            elif y % 8 == 0 or (x + shift) % 16 == 0:
                px[x, y] = shade(base, 0.18 + n * 0.05)
            else:
                px[x, y] = shade(base, (n - 0.5) * 0.16)
    return tile


def dirt_tile(seed=5):
    dirt = rgb('#7a5232')
    tile = Image.new('RGBA', (16, 16), dirt)
    px = tile.load()
    for y in range(16):
        for x in range(16):
            n = noise(x, y, seed)
            px[x, y] = shade(dirt, (n - 0.5) * 0.25 - (0.25 if n > 0.9 else 0))
    return tile


def grass_tile():
    """Earth with a ragged band of grass on top."""
    tile = dirt_tile(3)
    px = tile.load()
    for x in range(16):
        top = 4 + int(2 * noise(x, 0, 9))
        for y in range(top):
            px[x, y] = shade(rgb('#4caf3c'), (noise(x, y, 3) - 0.4) * 0.3 if y else 0.25)
        px[x, top] = shade(rgb('#2f7a2a'), -0.1)
    return tile


def torch_tile(phase):
    """A wall torch on a clear tile; the flame flickers over four frames."""
    tile = Image.new('RGBA', (16, 16), CLEAR)
    draw = ImageDraw.Draw(tile)
    draw.rectangle([7, 9, 8, 15], fill=rgb('#5a3a22'))
    draw.rectangle([6, 9, 9, 10], fill=rgb('#8a8a8a'))
    sway = [0, 1, 0, -1][phase]
    height = [6, 7, 5, 6][phase]
    draw.polygon([(5, 9), (10, 9), (8 + sway, 9 - height)], fill=rgb('#ff8a1e'))
    draw.polygon([(6, 9), (9, 9), (7 + sway, 9 - height + 2)], fill=rgb('#ffd84a'))
    draw.point([(7, 8), (8, 8)], fill=rgb('#fff6c8'))
    return tile


def tile_sheet():
    sheet = Image.new('RGBA', (64, 32), CLEAR)
    cells = [stone_tile(rgb('#8a8f98'), 1, rgb('#4a4e56')), grass_tile(), dirt_tile(),
             stone_tile(rgb('#5a5f6c'), 2, rgb('#33363e'))] + [torch_tile(i) for i in range(4)]
    for index, cell in enumerate(cells):
        sheet.paste(cell, ((index % 4) * 16, (index // 4) * 16))
    return sheet


# ------------------------------------------------------------------------------
# Background


def sky():
    """Night sky with stars and faint clouds; it repeats in both directions."""
    size = 128
    base = (24, 34, 66, 255)
    image = Image.new('RGBA', (size, size), base)
    px = image.load()
    for y in range(size):
        for x in range(size):
            # Clouds: smooth bands that wrap at the edges.
            u, v = x / size * 2 * math.pi, y / size * 2 * math.pi
            cloud = 0.5 + 0.25 * math.sin(u + 2 * math.sin(v)) + 0.25 * math.sin(2 * v + u)
            px[x, y] = shade(base, 0.08 * cloud)
            n = noise(x, y, 11)
            if n > 0.997:
                px[x, y] = (224, 230, 255, 255)
            elif n > 0.99:
                px[x, y] = (110, 120, 170, 255)
    return image


def hills():
    """Two ranges of far hills over a clear sky, repeating left to right."""
    # Both sides powers of two: the scroller repeats the picture as one texture.
    width, height = 128, 64
    image = Image.new('RGBA', (width, height), CLEAR)
    px = image.load()
    for x in range(width):
        u = x / width * 2 * math.pi
        far = int(30 + 7 * math.sin(u) + 4 * math.sin(3 * u + 1))
        near = int(44 + 6 * math.sin(2 * u + 2) + 3 * math.sin(5 * u))
        for y in range(far, height):
            px[x, y] = (38, 58, 96, 255)
        for y in range(near, height):
            px[x, y] = (26, 44, 72, 255)
    return image


# ------------------------------------------------------------------------------
# Sprites


def plank():
    image = Image.new('RGBA', (32, 6), rgb('#a0703c'))
    px = image.load()
    for y in range(6):
        for x in range(32):
            n = noise(x // 3, y, 21)
            px[x, y] = shade(rgb('#a0703c'), (n - 0.5) * 0.2)
            if y == 0:
                px[x, y] = shade(rgb('#a0703c'), 0.25)
            if y == 5 or x in (0, 31):
                px[x, y] = rgb('#4a2e14')
    for x in (3, 28):
        px[x, 2] = px[x, 3] = rgb('#3a3a40')
    return image


def crate():
    wood, dark = rgb('#c8a040'), rgb('#6e4e1a')
    image = Image.new('RGBA', (16, 16), wood)
    draw = ImageDraw.Draw(image)
    for y in range(1, 15):
        for x in range(1, 15):
            image.putpixel((x, y), shade(wood, (noise(x, y // 4, 31) - 0.5) * 0.18))
    draw.rectangle([0, 0, 15, 15], outline=dark)
    draw.rectangle([1, 1, 14, 14], outline=shade(wood, -0.2))
    draw.line([(2, 2), (13, 13)], fill=dark, width=2)
    draw.line([(2, 13), (13, 2)], fill=shade(wood, -0.2))
    return image


def block():
    """The breakable block: stone with cracks running through it."""
    image = stone_tile(rgb('#9a8a78'), 41, rgb('#5a4e44')).resize((16, 8), Image.NEAREST)
    draw = ImageDraw.Draw(image)
    draw.line([(3, 0), (5, 3), (4, 5), (7, 7)], fill=rgb('#2e2620'))
    draw.line([(12, 0), (10, 3), (13, 6)], fill=rgb('#2e2620'))
    draw.rectangle([0, 0, 15, 7], outline=rgb('#3e342c'))
    return image


def stone():
    image = Image.new('RGBA', (8, 8), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.ellipse([0, 0, 7, 7], fill=rgb('#7c7468'), outline=rgb('#3a3630'))
    draw.point([(2, 2), (3, 2), (2, 3)], fill=rgb('#b0a898'))
    return image


def spikes():
    """Four metal spikes on a base plate, on a clear ground."""
    image = Image.new('RGBA', (20, 6), CLEAR)
    draw = ImageDraw.Draw(image)
    for i in range(4):
        x = i * 5
        draw.polygon([(x, 5), (x + 4, 5), (x + 2, 0)], fill=rgb('#c8ccd4'))
        draw.line([(x + 2, 0), (x + 4, 5)], fill=rgb('#6c7078'))
    draw.line([(0, 5), (19, 5)], fill=rgb('#a02060'))
    return image


def lamp():
    """A white bulb in a dark frame: the level tints it blue or green."""
    image = Image.new('RGBA', (16, 16), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.ellipse([1, 1, 14, 14], fill=rgb('#ffffff'), outline=rgb('#30343c'))
    draw.ellipse([3, 3, 12, 12], fill=rgb('#ffffff'))
    draw.point([(5, 5), (6, 5), (5, 6)], fill=rgb('#ffffff'))
    draw.rectangle([6, 0, 9, 1], fill=rgb('#30343c'))
    return image


def plate():
    image = Image.new('RGBA', (16, 4), rgb('#d0d040'))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, 15, 3], outline=rgb('#6a6a14'))
    draw.line([(2, 1), (13, 1)], fill=rgb('#f4f4a0'))
    return image


def branch():
    """A jungle branch with a few leaves, the tip on the right."""
    image = Image.new('RGBA', (32, 6), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.polygon([(0, 1), (31, 2), (31, 3), (0, 5)], fill=rgb('#6b4a2a'))
    draw.line([(0, 1), (31, 2)], fill=rgb('#8c6a40'))
    for x in (8, 17, 25):
        draw.ellipse([x, 0, x + 3, 2], fill=rgb('#3e8a30'))
    return image


def marker():
    """Red with a darker rim; the camera test looks for its red middle."""
    image = Image.new('RGBA', (16, 16), rgb('#ff0000'))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, 15, 15], outline=rgb('#901010'))
    return image


def spark():
    """A white four-pointed star fading out to its rim."""
    size = 16
    image = Image.new('RGBA', (size, size), (255, 255, 255, 0))
    px = image.load()
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            dx, dy = abs(x - c), abs(y - c)
            glow = max(0.0, 1 - math.hypot(dx, dy) / c)
            ray = max(0.0, 1 - min(dx, dy) / 1.2) * max(0.0, 1 - max(dx, dy) / (c + 0.5))
            alpha = min(1.0, glow * glow + ray)
            px[x, y] = (255, 255, 255, int(255 * alpha))
    return image


def main():
    save(player_sheet(), GAME, 'player.png')
    save(tile_sheet(), GAME, 'tiles.png')
    save(sky(), GAME, 'sky.png')
    save(hills(), GAME, 'hills.png')
    for name, draw in (('plank', plank), ('crate', crate), ('block', block), ('stone', stone), ('spikes', spikes),
                       ('lamp', lamp), ('plate', plate), ('branch', branch), ('marker', marker)):
        save(draw(), GAME, name + '.png')
    save(spark(), EFFECTS, 'spark.png')


if __name__ == '__main__':
    main()
