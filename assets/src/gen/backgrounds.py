"""The eight shop backgrounds, their counters (drawn over the floor) and the shop's decorations."""
import math
import random

from svgkit import *
from shop import DRAWER_SIZE, open_drawer

# wall, trim, floor and window light of each shop, the wood of its cabinet and box rack, and the
# feature on the back wall right of the box rack
THEMES = [('plum', 'gold', 'wood', 'gold', 'wood', 'window'),
          ('teal', 'copper', 'stone', 'sky', 'wood', 'clock'),
          ('wood', 'gold', 'wood', 'flame', 'copper', 'herbs'),
          ('stone', 'iron', 'stone', 'teal', 'wood', 'drapes'),
          ('sky', 'plum', 'wood', 'gold', 'wood', 'starmap'),
          ('leaf', 'wood', 'stone', 'gold', 'copper', 'window'),
          ('berry', 'gold', 'wood', 'flame', 'wood', 'clock'),
          ('iron', 'copper', 'stone', 'plum', 'copper', 'starmap')]

# The room is drawn around the places where the shop screen puts its pieces, so that every piece
# stands on something: the heroine's feet (60 px below her place) are on the floor in every cell she
# walks to, the highest at y 267, so the back wall's foot runs at y 250.
BACK = (100, 720, 250)  # the back wall's left and right edges and its foot
SIDE_FOOT = 330         # where the side walls' feet meet the screen's edges
VANISH = (410, 90)      # where the floor's boards meet
WAINSCOT = 192          # the top of the darker panelled band along the walls
# The cabinet against the back wall: on the left a chest whose three drawers hold the stored
# potions (open; the shop's locked drawer fronts stand centred at DRAWERS), on the right three shelves
# whose tops carry the artifacts (their pedestals end 24 px below their places, at x 274, 337, 400).
CABINET = (150, 442)
CHEST_RIGHT = 256
DRAWER_X = 208
DRAWERS = [97, 142, 190.8]
SHELF_TOPS = [70, 119, 168]
# The rack the ingredient boxes stand in: two columns at x 485 and 578, five rows whose boxes
# (32 px high) are centred at these heights.
RACK = (436, 626)
BOX_COLUMNS = [485, 578]
BOX_ROWS = [46, 85, 123, 162, 200]
BOX_HALF_HEIGHT = 16
# The counter: where the shop screen puts the centre of each shop's counter picture (shops 5 to 8
# share the last), the picture's size, and the line its top follows from its back end (where the
# phoenix's perch stands, its foot at y 297) to its front, between the customers and the places
# where the money lies (158, 300), (185, 373), (240, 446), (325, 494), so that the money lies on
# its top.
TABLE_AT = [(210.9, 408.9), (227.9, 408.9), (227.9, 397.4), (229.4, 401.4), (227.9, 397.4)]
TABLE_SIZE = (400, 380)
COUNTER_LINE = [(132, 268), (140, 300), (165, 372), (218, 442), (296, 490), (332, 502)]
COUNTER_HALF_WIDTH = 30
COUNTER_HEIGHT = 58
RUG = (575, 548, 200, 44)  # under the cauldrons, clear of the counter


def hollow(x, y, w, h, wood, r=3):
    """The inside of a drawer, a shelf or a cubby: the wood in shadow."""
    return rect(x, y, w, h, S(wood), 3, r) + flat('rect x="%s" y="%s" width="%s" height="%s" rx="%s"' % (f(x), f(y), f(w), f(h), f(r)), INK, 0.4)


def poly(points):
    return P('M', points[0], *sum((['L', p] for p in points[1:]), []), 'Z')


def room(wall, floor):
    """Back wall, side walls turning towards the viewer and a floor in perspective: walls in their
    shade values, the sides darker, the floor's boards running to the vanishing point."""
    left, right, foot = BACK
    b = flat('rect x="0" y="0" width="800" height="600"', S(wall))
    b += flat('path d="%s"' % poly([(0, 0), (left, 0), (left, foot), (0, SIDE_FOOT)]), INK, 0.3)
    b += flat('path d="%s"' % poly([(800, 0), (right, 0), (right, foot), (800, SIDE_FOOT)]), INK, 0.22)
    floor_area = [(left, foot), (right, foot), (800, SIDE_FOOT), (800, 600), (0, 600), (0, SIDE_FOOT)]
    b += flat('path d="%s"' % poly(floor_area), B(floor))
    vx, vy = VANISH
    for k in range(15):  # boards
        x = left - 40 + (right - left + 80) * k / 14
        t = (600 - vy) / (foot - vy)
        b += line([(x, foot), (vx + (x - vx) * t, 600)], 2, S(floor), 0.7)
    for k in range(1, 8):  # joints, further apart towards the viewer
        y = foot + (600 - foot) * (k / 7.5) ** 1.4
        b += flat('rect x="0" y="%s" width="800" height="3"' % f(y), S(floor), 0.5)
    b += flat('path d="%s"' % poly([(left, foot), (right, foot), (800, SIDE_FOOT), (800, SIDE_FOOT + 18), (right, foot + 16),
                                    (left, foot + 16), (0, SIDE_FOOT + 18), (0, SIDE_FOOT)]), INK, 0.14)  # the walls' shadow
    return b


def wainscot(wall, trim):
    """A darker panelled band along the walls behind the customers' heads, topped by a rail."""
    left, right, foot = BACK
    side_top = WAINSCOT + 24
    b = flat('path d="%s"' % poly([(0, side_top), (left, WAINSCOT), (right, WAINSCOT), (800, side_top), (800, SIDE_FOOT),
                                   (right, foot), (left, foot), (0, SIDE_FOOT)]), INK, 0.35)
    for x0, x1 in [(0, left), (right, 800)]:
        for k in range(2):
            x = x0 + 8 + k * (x1 - x0) / 2
            b += rect(x, WAINSCOT + 30, (x1 - x0) / 2 - 16, 40, 'none', 2, 5).replace(INK, S(wall))
    b += line([(0, side_top), (left, WAINSCOT), (right, WAINSCOT), (800, side_top)], 6, S(trim))
    b += line([(0, side_top - 3), (left, WAINSCOT - 3), (right, WAINSCOT - 3), (800, side_top - 3)], 2, L(trim))
    return b


def cabinet(wood):
    """The chest of drawers and the artifact shelves, one piece of furniture standing on the floor."""
    x0, x1 = CABINET
    foot = BACK[2]
    b = shadow((x0 + x1) / 2, foot + 2, (x1 - x0) / 2 + 6, 6)
    b += rect(x0, 10, x1 - x0, foot - 12, B(wood), 4, 5)
    b += flat('rect x="%d" y="16" width="10" height="%d"' % (x1 - 16, foot - 26), S(wood))
    b += rect(x0 - 6, 2, x1 - x0 + 12, 14, L(wood), 4, 4)  # crown
    # the chest: an open drawer behind each of the shop's locked drawer fronts, where a potion is kept
    w, h = DRAWER_SIZE
    for cy in DRAWERS:
        b += hollow(DRAWER_X - w / 2, cy - h / 2, w, h, wood, 4) + open_drawer(DRAWER_X - w / 2, cy - h / 2, wood)
    b += rect(x0 - 2, 62, CHEST_RIGHT - x0 + 4, 8, L(wood), 3, 2)  # the chest's top
    # the shelves: a dark back, and planks whose tops carry the artifacts
    b += hollow(CHEST_RIGHT + 4, 18, x1 - CHEST_RIGHT - 12, SHELF_TOPS[-1] - 14, wood)
    for top in SHELF_TOPS:
        b += rect(CHEST_RIGHT, top, x1 - CHEST_RIGHT, 8, L(wood), 3, 2)
        b += line([(CHEST_RIGHT + 4, top + 6), (x1 - 4, top + 6)], 2, S(wood), 0.8)
    # a cupboard under the shelves
    door_top, door_w = SHELF_TOPS[-1] + 14, (x1 - CHEST_RIGHT - 20) / 2
    for k in range(2):
        dx = CHEST_RIGHT + 8 + k * (door_w + 4)
        b += rect(dx, door_top, door_w, foot - door_top - 18, S(wood), 3, 4)
        b += rect(dx + 8, door_top + 8, door_w - 16, foot - door_top - 34, 'none', 2, 3).replace(INK, B(wood))
        b += circle(dx + (door_w - 10 if k == 0 else 10), (door_top + foot - 18) / 2, 4, B('gold'), 2)
    b += rect(x0 - 4, foot - 16, x1 - x0 + 8, 16, S(wood), 4, 3)  # plinth on the floor
    return b


def box_rack(wood):
    """The rack the ingredient boxes stand in: a cubby for each box, a shelf under each row."""
    x0, x1 = RACK
    foot = BACK[2]
    shelf_under = [row + BOX_HALF_HEIGHT for row in BOX_ROWS]
    b = shadow((x0 + x1) / 2, foot + 2, (x1 - x0) / 2 + 4, 6)
    b += rect(x0 + 6, shelf_under[-1], 14, foot - shelf_under[-1], S(wood), 3, 2)  # legs
    b += rect(x1 - 20, shelf_under[-1], 14, foot - shelf_under[-1], S(wood), 3, 2)
    b += rect(x0, 8, x1 - x0, shelf_under[-1] - 2, B(wood), 4, 5)
    middle = (BOX_COLUMNS[0] + BOX_COLUMNS[1]) / 2
    for cx0, cx1 in [(x0 + 8, middle - 5), (middle + 5, x1 - 8)]:
        b += hollow(cx0, 16, cx1 - cx0, shelf_under[-1] - 16, wood)
    for y in shelf_under:
        b += rect(x0 - 2, y, x1 - x0 + 4, 7, L(wood), 3, 2)
    b += rect(x0 - 6, 2, x1 - x0 + 12, 12, L(wood), 4, 4)  # crown
    return b


# The back wall between the box rack and the right wall: each shop's feature above a small shelf
# (the shelf carries the decorations the shop puts there), the bucket standing on the floor below.
NOOK = (632, 714)
NOOK_SHELF = 212


def feature(kind, trim, rnd):
    x0, x1 = NOOK
    cx = (x0 + x1) / 2
    b = ''
    if kind == 'window':
        b += path(P('M', (x0 + 6, 150), 'L', (x0 + 6, 40), 'Q', (cx, 0), (x1 - 6, 40), 'L', (x1 - 6, 150), 'Z'), B('night'), 4)
        b += flat('circle cx="%s" cy="90" r="56"' % f(cx), 'url(#win)')
        b += circle(cx + 14, 60, 8, L('parchment'), 0)
        for k in range(2):
            b += sparkle(rnd.randint(x0 + 14, x1 - 14), rnd.randint(60, 140), 3, L('parchment'), 0.8)
        b += line([(cx, 22), (cx, 150)], 4, B(trim)) + line([(x0 + 8, 92), (x1 - 8, 92)], 4, B(trim))
        b += rect(x0, 146, x1 - x0, 10, L(trim), 4, 3)
    elif kind == 'clock':
        b += rect(cx - 26, 30, 52, 130, B('wood'), 4, 8) + circle(cx, 66, 20, L('parchment'), 3)
        b += line([(cx, 66), (cx, 52)], 2.5) + line([(cx, 66), (cx + 10, 70)], 2.5)
        b += rect(cx - 14, 96, 28, 54, S('night'), 3, 5) + line([(cx, 100), (cx, 134)], 2, B('gold')) + circle(cx, 138, 6, B('gold'), 2)
        b += path('M%s,32 Q%s,10 %s,32 Z' % (f(cx - 26), f(cx), f(cx + 26)), B(trim), 4)
    elif kind == 'herbs':
        b += line([(x0, 30), (x1, 30)], 6, B('wood'))
        for k in range(4):
            hx = x0 + 10 + k * 20
            length = rnd.randint(50, 90)
            b += line([(hx, 30), (hx, 30 + length * 0.35)], 2)
            b += path(P('M', (hx, 30 + length * 0.3), 'Q', (hx - 10, 30 + length * 0.7), (hx, 30 + length), 'Q', (hx + 10, 30 + length * 0.7),
                        (hx, 30 + length * 0.3), 'Z'), B(rnd.choice(['leaf', 'leaf', 'gold', 'plum'])), 3)
    elif kind == 'drapes':
        b += rect(x0 - 4, 24, x1 - x0 + 8, 10, B(trim), 4, 4)
        b += path(P('M', (x0 + 10, 34), 'L', (x1 - 10, 34), 'L', (x1 - 10, 150), 'L', (x0 + 10, 150), 'Z'), B('night'), 3)
        b += flat('circle cx="%s" cy="90" r="44"' % f(cx), 'url(#win)')
        for side in (0, 1):
            dx = x0 if side == 0 else x1 - 30
            b += path(P('M', (dx, 32), 'L', (dx + 30, 32), 'Q', (dx + 16 + side * 4, 100), (dx + 24 - side * 18, 160), 'L', (dx + 4 + side * 6, 160),
                        'Q', (dx + 6, 100), (dx, 32), 'Z'), B('berry'), 3)
    else:  # starmap
        b += circle(cx, 88, 38, S('night'), 4) + circle(cx, 88, 28, 'none', 2).replace(INK, L(trim))
        for k in range(5):
            b += sparkle(cx + rnd.randint(-24, 24), 88 + rnd.randint(-24, 24), rnd.randint(2, 4), L('gold'), 0.9)
    # the nook's shelf on two brackets
    b += rect(x0 - 4, NOOK_SHELF, x1 - x0 + 8, 8, L('wood'), 3, 2)
    for bx in (x0 + 8, x1 - 14):
        b += path(P('M', (bx, NOOK_SHELF + 8), 'L', (bx + 6, NOOK_SHELF + 8), 'L', (bx + 6, NOOK_SHELF + 24), 'Z'), S('wood'), 2)
    return b


def background(n):
    wall, trim, floor, light, wood, kind = THEMES[n - 1]
    rnd = random.Random(n)
    defs = glow_def('lamp', L('flame'), 0.5) + glow_def('win', L(light), 0.6)
    b = room(wall, floor) + wainscot(wall, trim)
    b += feature(kind, trim, rnd)
    b += cabinet(wood) + box_rack(wood)
    # a rug in perspective under the cauldrons
    cx, cy, rx, ry = RUG
    b += ellipse(cx, cy, rx, ry, B(light), 4) + ellipse(cx, cy, rx - 30, ry - 11, S(light), 0) + ellipse(cx, cy - 2, rx - 60, ry - 20, L(light), 0)
    picture('backgrounds/shop_%d/bg_shop_0%d' % (n, n), 800, 600, b, defs)

    picture('backgrounds/shop_%d/bg_table_0%d' % (n, n), TABLE_SIZE[0], TABLE_SIZE[1], counter(n, trim))


def offset_curve(centre, distance):
    """The points beside a curve at distance, towards the back of the shop (negative: the front)."""
    out = []
    for i, (x, y) in enumerate(centre):
        ax, ay = centre[max(i - 1, 0)]
        bx, by = centre[min(i + 1, len(centre) - 1)]
        length = math.hypot(bx - ax, by - ay)
        out.append((x + (by - ay) / length * distance, y - (bx - ax) / length * distance))
    return out


def counter(n, trim):
    """The counter the customers are served over: a wooden counter with a front of panels facing the
    customers and a top (where the money lies) with a gilded edge, from its back end, where the
    phoenix's perch stands, to its front end beside the cauldrons. Drawn in screen pixels and moved
    so that the picture's centre is where the shop places it."""
    cx, cy = TABLE_AT[min(n, len(TABLE_AT)) - 1]
    dx, dy = TABLE_SIZE[0] / 2 - cx, TABLE_SIZE[1] / 2 - cy
    wood = trim if trim not in ('iron', 'gold', 'plum') else 'wood'
    centre = spline(COUNTER_LINE, 10)
    back_edge = offset_curve(centre, COUNTER_HALF_WIDTH)
    front_edge = offset_curve(centre, -COUNTER_HALF_WIDTH)
    foot = [(x, y + COUNTER_HEIGHT) for x, y in front_edge]
    c = ''.join(shadow(x - 18, y + COUNTER_HEIGHT + 4, 24, 7) for x, y in front_edge[2::6])  # on the floor in front
    # the front end's side, then the front facing the customers
    end_top = [front_edge[-1], back_edge[-1]]
    end = end_top + [(x, y + COUNTER_HEIGHT) for x, y in end_top[::-1]]
    c += path(poly(end), S(wood), 4)
    face = front_edge + foot[::-1]
    c += path(poly(face), B(wood), 4)
    # panels on the front, each with a lighter frame, and the plinth
    step = 5
    for k in range(1, len(front_edge) - step, step):
        a, b = front_edge[k], front_edge[k + step - 1]
        panel = [(a[0] + 2, a[1] + 12), (b[0] - 2, b[1] + 12), (b[0] - 2, b[1] + COUNTER_HEIGHT - 16), (a[0] + 2, a[1] + COUNTER_HEIGHT - 16)]
        c += path(poly(panel), S(wood), 2)
        c += line([panel[0], panel[1]], 2, L(wood), 0.8)
    c += line([(x, y + COUNTER_HEIGHT - 6) for x, y in front_edge], 9, S(wood), 0.9)
    # the top
    top = back_edge + front_edge[::-1]
    c += path(poly(top), L(wood), 4)
    c += line(offset_curve(centre, COUNTER_HALF_WIDTH * 0.45), 3, B(wood), 0.5)
    c += line(front_edge, 4, B('gold'), 0.95)
    c += line([(x, y - 1.5) for x, y in front_edge], 1.5, L('gold'), 0.9)
    return '<g transform="translate(%s,%s)">%s</g>' % (f(dx), f(dy), c)


def spline(points, steps):
    """Points along a Catmull-Rom curve through the given points, steps per piece."""
    out = []
    for i in range(len(points) - 1):
        p0, p1, p2, p3 = points[max(i - 1, 0)], points[i], points[i + 1], points[min(i + 2, len(points) - 1)]
        for k in range(steps):
            t = k / steps
            out.append(tuple(0.5 * (2 * p1[j] + (p2[j] - p0[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t * t +
                                    (3 * p1[j] - p0[j] - 3 * p2[j] + p3[j]) * t ** 3) for j in range(2)))
    out.append(points[-1])
    return out


# The decorations: where the shop's background puts each (its picture's centre, or its animation's
# registration point), and where its drawing goes instead, at what scale, so that it stands on the
# floor, a shelf or the chest, or hangs on a wall, clear of the shop's pieces: on the right wall
# beside the recipe book, on the shelf of the nook beside the box rack, on the floor by the right
# wall above the plant, on the chest of drawers, and in the front corners, clear of the bazaar's
# Done button there; the mask and the goat's head hang behind the score panel. A picture moves no further than its size allows (pictures are
# at most 1024 px wide).
DECORATIONS = {  # name: (placed at), (drawing's centre), scale
    'mask': ((39.2, 57.5), (39.2, 57.5), 1),
    'goat_head': ((61.5, 133.4), (47, 121), 0.5),
    'monster_eye': ((727.0, 181.8), (738, 160), 0.6),
    'ojos': ((707.9, 278.4), (760, 230), 0.55),
    'red_monster': ((733.4, 143.4), (700, 190), 0.5),
    'book_holog': ((55.5, 184.7), (650, 182), 0.6),
    'urna_ghost': ((682.6, 185.6), (692, 186), 0.5),
    'octopus_table_1': ((750.4, 402.9), (710, 302), 0.55),
    'octopus_table_2': ((750.4, 402.9), (710, 302), 0.55),
    'octopus_table_6': ((748.5, 344.9), (710, 302), 0.55),
    'tiki_plant': ((770.9, 327.9), (752, 306), 0.4),
    'monsterbox': ((166.4, 190.9), (220, 44), 0.55),
    'box2': ((757.4, 434.4), (776, 578), 0.55),
    'calabza': ((745.9, 424.4), (776, 545), 0.5),
    'mummy_outforlunch': ((761.2, 256.1), (24, 480), 0.45),
    'tiki': ((55.0, 250.4), (20, 400), 0.5),
    'cabeza_clava': ((118.2, 86.8), (62, 508), 0.45),
    'brooms': ((613.6, 182.4), (708, 206), 0.6),
    'shop_07_brooms': ((630.0, 170.1), (708, 206), 0.6),
    'hipo': ((750.0, 366.4), (170, 572), 0.4),
    'book_2': ((33.0, 291.8), (225, 585), 0.45),
    'book_1': ((743.4, 227.7), (700, 345), 0.45),
}


def decoration_picture(name, w, h, body):
    """A decoration's picture: its drawing scaled and moved to its place on a clear picture whose
    centre is where the shop puts it."""
    (ax, ay), (tx, ty), scale = DECORATIONS[name]
    dx, dy = tx - ax, ty - ay
    pw, ph = math.ceil(w * scale + 2 * abs(dx)), math.ceil(h * scale + 2 * abs(dy))
    left, top = pw / 2 + dx - w * scale / 2, ph / 2 + dy - h * scale / 2
    picture('backgrounds/objects/' + name, pw, ph,
            group(None, body, extra=' transform="translate(%s,%s) scale(%s)"' % (f(left), f(top), f(scale))))


def decoration_anim(name, w, h, body, frames, frametime, tracks, defs='', margin=0):
    """A decoration's animation: its frames scaled, its registration point where the shop puts it,
    away from the drawing; a little room around the drawing keeps the scaled frames' edges clear."""
    (ax, ay), (tx, ty), scale = DECORATIONS[name]
    fw, fh = round(w * scale), round(h * scale)
    anim('backgrounds/objects/' + name, w, h, body, frames, frametime, tracks=tracks, defs=defs, margin=max(margin, 3),
         size=(fw, fh), origin=(round(fw / 2 - (tx - ax)), round(fh / 2 - (ty - ay))))


def decorations():
    decoration_picture('mask', 80, 100, shadow(40, 96, 20, 3) + path('M10,14 Q40,-4 70,14 Q74,60 40,92 Q6,60 10,14 Z', B('gold'), 3) +
            ellipse(26, 40, 9, 6, INK, 0) + ellipse(54, 40, 9, 6, INK, 0) + path('M28,66 Q40,74 52,66', 'none', 3) +
            line([(40, 46), (36, 58), (42, 58)], 2) + glint(22, 22, 4, 8))
    for k, (n, col) in enumerate([(1, 'plum'), (2, 'teal'), (6, 'berry')]):
        body = shadow(60, 112, 50, 5) + rect(10, 40, 100, 16, B('wood'), 3, 4)
        for t in range(4):
            x = 20 + t * 26
            body += path('M%d,56 Q%d,84 %d,104 Q%d,110 %d,100' % (x, x - 8, x + 4, x + 14, x + 12), 'none', 7)
            body += '<path d="M%d,56 Q%d,84 %d,104 Q%d,110 %d,100" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % (
                x, x - 8, x + 4, x + 14, x + 12, B(col))
        body += ellipse(60, 30, 28, 20, B(col), 3) + circle(50, 28, 5, '#ffffff', 2) + circle(70, 28, 5, '#ffffff', 2) + circle(51, 29, 2, INK, 0) + circle(71, 29, 2, INK, 0)
        decoration_picture('octopus_table_%d' % n, 120, 116, body)
    decoration_picture('tiki_plant', 80, 120, shadow(40, 116, 26, 4) + path('M22,80 L58,80 L54,114 L26,114 Z', B('copper'), 3) +
            ''.join(ellipse(40 + dx, 50 + dy, 9, 26, B('leaf'), 3, ' transform="rotate(%d %d %d)"' % (a, 40 + dx, 50 + dy))
                    for dx, dy, a in [(-14, 4, -30), (14, 4, 30), (0, -6, 0)]))
    decoration_picture('tiki', 70, 130, shadow(35, 126, 24, 4) + rect(12, 10, 46, 114, B('wood'), 3, 8) + rect(18, 26, 14, 10, L('parchment'), 2, 3) +
            rect(38, 26, 14, 10, L('parchment'), 2, 3) + rect(20, 56, 30, 14, S('wood'), 2, 4) + line([(22, 63), (48, 63)], 2) + rect(8, 90, 54, 8, L('wood'), 3, 3))
    decoration_picture('box2', 80, 70, shadow(40, 66, 34, 4) + rect(6, 16, 68, 48, B('wood'), 3, 4) + line([(8, 40), (72, 40)], 2) +
            rect(2, 10, 76, 10, L('wood'), 3, 3) + star(40, 40, 8, B('gold'), 2))
    decoration_picture('red_monster', 90, 90, shadow(45, 86, 30, 4) + ellipse(45, 52, 34, 32, B('berry'), 3) + circle(45, 42, 12, '#ffffff', 2) +
            circle(47, 44, 5, INK, 0) + path('M26,66 Q45,78 64,66 Z', '#ffffff', 2) + path('M18,26 L12,8 L28,22 Z', L('berry'), 2) + path('M72,26 L78,8 L62,22 Z', L('berry'), 2))
    decoration_picture('monster_eye', 60, 60, circle(30, 30, 26, '#ffffff', 3) + circle(34, 32, 12, B('leaf'), 2) + circle(35, 33, 5, INK, 0) + glint(22, 20, 3, 6) +
            ''.join(line([(30 + 26 * math.cos(a), 30 + 26 * math.sin(a)), (30 + 30 * math.cos(a), 30 + 30 * math.sin(a))], 1.5, B('berry')) for a in (2.3, 2.8, 0.5)))
    decoration_picture('goat_head', 100, 90, path('M30,20 Q10,2 4,30 Q16,18 28,30 Z', L('stone'), 3) + path('M70,20 Q90,2 96,30 Q84,18 72,30 Z', L('stone'), 3) +
            path('M30,22 Q50,10 70,22 Q74,60 50,86 Q26,60 30,22 Z', B('stone'), 3) + circle(40, 40, 4, INK, 0) + circle(60, 40, 4, INK, 0) + ellipse(50, 70, 8, 5, S('stone'), 2))
    for n, col in [(1, 'berry'), (2, 'teal')]:
        decoration_picture('book_%d' % n, 80, 60, shadow(40, 56, 34, 3) + rect(6, 30, 68, 22, B(col), 3, 3) + rect(10, 34, 60, 8, L('parchment'), 2, 2) +
                rect(10, 12, 60, 20, S(col), 3, 3) + star(40, 22, 6, B('gold'), 1.5))
    decoration_picture('brooms', 90, 140, ''.join(line([(30 + k * 14, 10), (26 + k * 18, 96)], 5, B('wood')) +
                                            path('M%d,92 L%d,92 L%d,134 L%d,134 Z' % (18 + k * 18, 34 + k * 18, 40 + k * 18, 12 + k * 18), B('gold'), 3)
                                            for k in range(3)))
    decoration_picture('shop_07_brooms', 90, 140, ''.join(line([(20 + k * 24, 8), (24 + k * 20, 96)], 5, S('wood')) +
                                                    path('M%d,92 L%d,92 L%d,134 L%d,134 Z' % (14 + k * 20, 34 + k * 20, 40 + k * 20, 8 + k * 20), L('gold'), 3)
                                                    for k in range(3)))
    # animated decorations: each replays DoAnim now and then
    eyes = group('lids', ellipse(20, 20, 12, 9, '#ffffff', 2), ellipse(52, 20, 12, 9, '#ffffff', 2), circle(22, 21, 4, INK, 0), circle(54, 21, 4, INK, 0))
    decoration_anim('ojos', 72, 40, flat('rect x="0" y="0" width="72" height="40" rx="18"', INK, 0.5) + eyes, 8, 80,
         tracks=['lids scale 1:1 3:1,0.1 4:1 6:1,0.1 7:1', 'lids pivot 36,20'], margin=1)
    box = group('lid', rect(4, 20, 82, 14, L('plum'), 3, 4)) + rect(8, 32, 74, 46, B('plum'), 3, 4) + group('peek', circle(34, 40, 5, '#ffffff', 2), circle(56, 40, 5, '#ffffff', 2), circle(35, 41, 2, INK, 0), circle(57, 41, 2, INK, 0))
    decoration_anim('monsterbox', 90, 84, shadow(45, 80, 36, 4) + box, 10, 80, tracks=[
        'lid translate 1:0,0 3:0,-16 7:0,-16 9:0,0', 'lid rotate 1:0 3:-12 7:-12 9:0', 'peek show 3-8', 'peek translate 3:0,8 5:0,-6 8:0,8'], margin=14)
    decoration_anim('book_holog', 90, 100, rect(10, 70, 70, 20, B('sky'), 3, 3) + '<ellipse id="holo" cx="45" cy="40" rx="34" ry="32" fill="url(#hg)"/>' +
         group('rune', star(45, 40, 14, L('sky'), 2, 6)), 10, 80, defs=glow_def('hg', L('sky'), 0.8),
         tracks=['holo opacity 1:0.4 5:1 10:0.4', 'rune rotate 1:0 10:54', 'rune translate 1:0,0 5:0,-6 10:0,0'])
    club = group('club', line([(20, 110), (56, 30)], 8, B('wood')), line([(20, 110), (56, 30)], 4, L('wood')), circle(58, 28, 16, B('stone'), 3),
                 circle(52, 24, 4, INK, 0), circle(64, 24, 4, INK, 0))
    decoration_anim('cabeza_clava', 90, 120, club, 8, 90, tracks=['club rotate 1:0 3:8 5:-6 7:3 8:0', 'club pivot 20,110'])
    pumpkin = group('pk', ellipse(40, 50, 34, 26, B('flame'), 3), ellipse(40, 50, 14, 26, S('flame'), 2), path('M38,24 L40,12 L46,14 L44,26 Z', B('leaf'), 2),
                    path('M22,44 L30,38 L32,48 Z', L('flame'), 2), path('M58,44 L50,38 L48,48 Z', L('flame'), 2), path('M26,60 Q40,70 54,60 Z', L('flame'), 2))
    decoration_anim('calabza', 80, 80, shadow(40, 76, 30, 3) + pumpkin, 8, 100, tracks=['pk scale 1:1 4:1.06,0.94 8:1', 'pk pivot 40,76'])
    hippo = group('hip', ellipse(50, 60, 42, 28, B('plum'), 3), ellipse(50, 70, 30, 14, L('plum'), 2), circle(30, 40, 6, '#ffffff', 2), circle(70, 40, 6, '#ffffff', 2),
                  circle(31, 41, 2.5, INK, 0), circle(71, 41, 2.5, INK, 0))
    jaw = group('jaw', path('M26,72 Q50,96 74,72 Z', S('plum'), 3))
    decoration_anim('hipo', 100, 100, shadow(50, 96, 40, 4) + jaw + hippo, 8, 90, tracks=['jaw translate 1:0,0 3:0,12 6:0,12 8:0,0', 'hip translate 1:0,0 3:0,-3 6:0,-3 8:0,0'], margin=4)
    mummy = group('mum', rect(20, 14, 50, 100, L('parchment'), 3, 20) + ''.join(line([(22, y), (68, y + 6)], 2, S('parchment')) for y in range(26, 110, 12)) +
                  circle(36, 34, 4, INK, 0) + circle(54, 34, 4, INK, 0))
    sign = rect(40, 70, 56, 26, B('parchment'), 2, 3) + text(68, 88, 'LUNCH', 10)
    decoration_anim('mummy_outforlunch', 100, 120, shadow(46, 116, 30, 3) + mummy + group('sign', sign), 10, 100,
         tracks=['mum rotate 1:0 3:4 6:-4 9:2 10:0', 'mum pivot 45,114', 'sign rotate 1:0 5:8 10:0', 'sign pivot 68,70'])
    urn = path('M30,40 Q10,70 26,104 L64,104 Q80,70 60,40 Z', B('stone'), 3) + rect(26, 30, 38, 12, L('stone'), 3, 3)
    ghost = group('ghost', path('M30,36 Q30,2 45,2 Q60,2 60,36 L56,32 L52,36 L48,32 L44,36 L40,32 L36,36 Z', '#ffffff', 2, ' opacity="0.85"'),
                  circle(40, 16, 3, INK, 0), circle(50, 16, 3, INK, 0))
    decoration_anim('urna_ghost', 90, 110, ghost + urn, 10, 90, tracks=['ghost translate 1:0,30 4:0,-4 7:0,-4 10:0,30', 'ghost opacity 1:0 4:1 7:1 10:0'], margin=4)


def build():
    for n in range(1, 9):
        background(n)
    decorations()
