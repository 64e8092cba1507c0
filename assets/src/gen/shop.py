"""Cauldrons, the HUD and GUI pieces, shop furniture (drawer, artifacts, plant, bucket, harp), effects."""
from svgkit import *
from items import ingredient_symbol, coin

CAULDRON_METALS = ['iron', 'copper', 'plum']
CAULDRON_BREWS = ['leaf', 'teal', 'berry']


def cauldron_body(level, brew):
    metal = CAULDRON_METALS[level]
    b = shadow(70, 122, 52, 6)
    b += path('M30,108 L22,124 M110,108 L118,124', 'none', 4)                    # legs
    b += path(P('M', (14, 52), 'Q', (10, 118), (70, 118), 'Q', (130, 118), (126, 52), 'Z'), B(metal), 3)
    b += flat('path d="%s"' % P('M', (92, 56), 'Q', (122, 62), (118, 90), 'Q', (108, 112), (80, 114), 'Q', (112, 96), (92, 56), 'Z'), S(metal))
    b += glint(34, 74, 5, 13, 20, 0.35)
    b += group('brew', ellipse(70, 52, 54, 12, B(brew), 3), shade_ellipse(80, 55, 36, 6, S(brew), 0.7),
               shade_ellipse(58, 50, 22, 4, L(brew), 0.9))
    b += path(P('M', (12, 50), 'Q', (70, 36), (128, 50), 'Q', (130, 58), (124, 60), 'Q', (70, 48), (16, 60), 'Q', (10, 58), (12, 50), 'Z'),
              L('copper') if level else B('iron'), 3)                            # rim
    b += cauldron_lever()
    if level >= 1:
        b += line([(20, 84), (120, 84)], 3, B('gold'))
    if level == 2:
        b += star(70, 96, 8, B('gold'), 2)
    return b


def cauldron_lever():
    """The lever on the rim's right end that empties the pot (the cauldron's empty zone covers it)."""
    lever = rect(119, 22, 8, 32, B('gold'), 3, 3) + line([(122, 26), (122, 48)], 1.5, L('gold'))
    return lever + circle(123, 18, 7, L('gold'), 3) + glint(121, 16, 2, 3)


def unlit_fire():
    """The logs laid under a cauldron before its fire is lit, a spark glowing on them."""
    logs = ''
    for x, y, w in [(6, 28, 88), (20, 17, 60)]:
        logs += rect(x, y, w, 11, B('wood'), 3, 5) + line([(x + 8, y + 5), (x + w - 12, y + 5)], 1.5, S('wood'))
        logs += circle(x + w - 5, y + 5.5, 4, L('wood'), 2)                     # the cut end
    embers = circle(38, 16, 2.5, B('flame'), 0) + circle(63, 15, 2, B('flame'), 0)
    return logs + embers + group('spark', sparkle(50, 10, 11, B('flame')), circle(50, 10, 3, L('flame'), 0))


def bubbles(brew):
    return ''.join(group('bub%d' % i, circle(x, 50, r, L(brew), 2)) for i, (x, r) in enumerate([(48, 5), (74, 7), (96, 4)]))


def cauldrons():
    for level in range(3):
        brew = CAULDRON_BREWS[level]
        name = 'anim/cauldron/cauldron_0%d_' % (level + 1)
        body = cauldron_body(level, brew)
        anim(name + 'stand', 140, 130, body + bubbles(brew), 8, 110, tracks=[
            'brew translate 1:0,0 4:0,-1 8:0,0', 'bub0 show 2-4', 'bub1 show 5-7', 'bub2 show 7-8',
            'bub0 scale 2:0.5 4:1.1', 'bub1 scale 5:0.5 7:1.1', 'bub2 scale 7:0.6 8:1'])
        steam = ''.join(group('steam%d' % i, circle(x, 40, 8, '#ffffff', 2, ' opacity="0.8"')) for i, x in enumerate([52, 84]))
        anim(name + 'boil', 140, 130, body + bubbles(brew) + steam, 8, 70, tracks=[
            'brew translate 1:0,0 2:0,-2 3:0,0 4:0,-2 5:0,0 6:0,-2 7:0,0 8:0,-2',
            'bub0 scale 1:0.5 4:1.3 5:0.5 8:1.3', 'bub1 scale 1:1.3 4:0.5 5:1.3 8:0.5', 'bub2 scale 1:0.8 3:1.4 6:0.6 8:1',
            'steam0 translate 1:0,0 8:-6,-30', 'steam0 opacity 1:0.9 8:0', 'steam1 translate 1:0,10 8:6,-24',
            'steam1 opacity 1:0.3 3:0.9 8:0'])
        glow = '<ellipse id="glow" cx="70" cy="52" rx="60" ry="22" fill="url(#g)"/>'
        anim(name + 'request', 140, 130, body + glow + group('ask', sparkle(70, 26, 10, L('gold'))), 6, 100,
             defs=glow_def('g', L('gold'), 0.9),
             tracks=['glow opacity 1:0.2 3:1 6:0.2', 'ask scale 1:0.6 3:1.2 6:0.6', 'ask translate 1:0,0 3:0,-4 6:0,0'])
    # bubbles rising over a cauldron that stands ready
    body = ''.join(group('b%d' % i, circle(x, 52, r, L('teal'), 2), glint(x - r * 0.3, 52 - r * 0.3, r * 0.2, r * 0.3))
                   for i, (x, r) in enumerate([(30, 7), (50, 10), (72, 6)]))
    anim('anim/cauldron/boil_stand', 100, 60, body, 8, 90, tracks=[
        'b0 translate 1:0,0 8:-3,-40', 'b0 opacity 1:1 6:1 8:0', 'b1 translate 1:0,8 8:2,-34', 'b1 opacity 1:0 2:1 7:1 8:0',
        'b2 translate 1:0,4 8:4,-44', 'b2 opacity 1:1 5:1 8:0'], margin=8)
    anim('anim/cauldron/anim_fire_icon', 32, 32, circle(16, 16, 14, B('night'), 2) + flame(16, 26, 14, 20, 'fl'), 6, 90,
         tracks=['fl scale 1:1 3:1.1,0.9 4:0.9,1.1 6:1', 'fl pivot 16,26'])
    combo = group('burst', path(star_points(48, 30, 30, 18, 10), B('gold'), 3)) + group('word', text(48, 36, 'COMBO', 15, L('parchment'), stroke=INK, stroke_width=3))
    anim('anim/cauldron/combo', 96, 60, combo, 8, 70, tracks=[
        'burst rotate 1:0 8:20', 'burst scale 1:0.3 3:1.15 5:1 8:1', 'word scale 1:0.2 3:1.2 4:1 8:1'], margin=10)
    for n in range(1, 12):
        bar('anim/stats/cauldron_bar_%02d' % n, 11, ['teal', 'sky', 'leaf', 'gold', 'flame', 'berry', 'plum', 'teal', 'sky', 'leaf', 'gold'][n - 1], True)
    fire = ''.join(flame(x, 54, w, h, 'f%d' % i) for i, (x, w, h) in enumerate([(30, 24, 34), (60, 34, 50), (90, 24, 38)]))
    logs = rect(12, 50, 96, 8, B('wood'), 3, 4) + line([(20, 54), (100, 54)], 1.5, S('wood'))
    anim('effects/fx_cauldrun_fire', 120, 64, logs + fire, 8, 70, tracks=[
        'f0 scale 1:1 3:0.9,1.15 5:1.05,0.9 8:1', 'f0 pivot 30,54', 'f1 scale 1:1 2:1.08,0.9 4:0.92,1.12 6:1.05,0.95 8:1',
        'f1 pivot 60,54', 'f2 scale 1:0.9,1.1 4:1.05,0.92 8:0.9,1.1', 'f2 pivot 90,54'], margin=4)
    anim('anim/cauldron/fire_unlit', 100, 44, unlit_fire(), 8, 110, margin=4, tracks=[
        'spark scale 1:0.6 4:1.15 8:0.6', 'spark pivot 50,10', 'spark opacity 1:0.5 4:1 8:0.5'])
    # The thought balloon of the cauldrons and the plant, a still picture centred where they hang it:
    # the icons they put in it lie around that point, and it reaches no further right of it than the
    # plant's balloon has room for on the screen (34 px). Its bubbles trail down left, towards the
    # cauldron or the plant.
    balloon = rect(2.5, 3, 65, 74, '#ffffff', 2.5, 16) + flat('path d="M58,7 Q64,7 64,17 L64,64 Q64,74 54,74 L47,74 Q61,57 58,7 Z"', L('parchment'))
    balloon += circle(9, 82, 4, '#ffffff', 2) + circle(5, 88, 2, '#ffffff', 1.5)
    anim('anim/ballon', 70, 92, balloon, 1)


def warning_color(color, fill):
    """An emptying bar's colour: its own, then amber, then red in its last frames."""
    if fill <= 0.2:
        return 'berry'
    return 'gold' if fill <= 0.4 else color


def bar(name, frames, color, upward=False):
    """A status bar emptying (or, upward, filling) over its frames; an emptying one warns as it runs out."""
    w, h = 64, 14
    body = rect(2, 2, w - 4, h - 4, B('night'), 2, 5)
    for k in range(frames):
        fill = (k + 1) / frames if upward else (frames - k) / frames
        shown = color if upward else warning_color(color, fill)
        body += group('lvl%d' % k, rect(4, 4, max(2, (w - 8) * fill), h - 8, B(shown), 0, 3),
                      flat('rect x="5" y="4.5" width="%s" height="2" rx="1"' % f(max(1, (w - 10) * fill)), L(shown)))
    body += rect(2, 2, w - 4, h - 4, 'none', 2, 5)
    anim(name, w, h, body, frames, 100, tracks=['lvl%d show %d' % (k, k + 1) for k in range(frames)])


def gui():
    # score, goal and clock panel in the screen's top-left corner: the clock at (49, 46.5); money and
    # goal in two panes on the right (captions end at 122 and start at 110, numbers end at 179 and
    # 170); the day's number and caption under the clock. The game centres the picture on the
    # screen's corner, so the panel fills the lower right quarter of a picture twice its size.
    # Between the clock and the goal pane the board leaves a niche open for the charm the game hangs
    # at (95, 93) before it draws the panel: its ring on the hook at the niche's top, its medallion
    # right of the day's card.
    board = path(P('M', (-6, -6), 'L', (192, -6), 'L', (192, 72), 'Q', (192, 82), (182, 82), 'L', (110, 82),
                   'Q', (100, 82), (100, 74), 'L', (100, 66), 'Q', (100, 60), (94, 60), 'L', (90, 60),
                   'Q', (84, 60), (84, 66), 'L', (84, 76), 'Q', (84, 84), (77, 86), 'L', (77, 152),
                   'Q', (77, 162), (67, 162), 'L', (-6, 162), 'Z'), B('wood'), 4)
    board += flat('path d="%s"' % P('M', (186, -6), 'L', (186, 72), 'Q', (186, 76), (182, 76), 'L', (110, 76),
                                    'L', (110, 82), 'L', (182, 82), 'Q', (192, 82), (192, 72), 'L', (192, -6), 'Z'), S('wood'))
    board += flat('path d="%s"' % P('M', (71, 88), 'L', (71, 152), 'Q', (71, 156), (67, 156), 'L', (-6, 156),
                                    'L', (-6, 162), 'L', (67, 162), 'Q', (77, 162), (77, 152), 'L', (77, 86), 'Z'), S('wood'))
    board += rect(80, 8, 106, 38, B('parchment'), 2, 6) + rect(102, 49, 84, 26, B('parchment'), 2, 6)
    board += rect(12, 94, 60, 60, B('parchment'), 2, 6)
    board += path('M95,58 L95,69 Q95,73 91,72', 'none', 3).replace('stroke="%s"' % INK, 'stroke="%s"' % B('gold'), 1)
    board += flat('rect x="86" y="11" width="96" height="6" rx="3"', L('parchment'))
    board += circle(49, 46.5, 34, B('gold'), 4) + circle(49, 46.5, 30, S('gold'), 0)
    for corner in [(16, 88), (66, 88)]:
        board += circle(corner[0], corner[1], 3, B('gold'), 1.5)
    corner = '<clipPath id="corner"><rect x="198" y="162" width="198" height="162"/></clipPath>'
    picture('gui/gui_score_goal_time', 2 * 198, 2 * 162,
            group(None, group(None, board, extra=' transform="translate(198,162)"'), extra=' clip-path="url(#corner)"'), corner)
    # the clock face whose hand goes once round over the level
    face = circle(32, 32, 28, L('parchment'), 3)
    face += ''.join(line([(32 + 22 * math.cos(math.radians(a)), 32 + 22 * math.sin(math.radians(a))),
                          (32 + 26 * math.cos(math.radians(a)), 32 + 26 * math.sin(math.radians(a)))], 2)
                    for a in range(0, 360, 30))
    hand = group('hand', path('M30,33 L32,8 L34,33 Z', B('berry'), 1.5))
    anim('anim/clock', 64, 64, face + hand + circle(32, 32, 3.5, B('gold'), 1.5), 24, 100, tracks=['hand rotate 1:0 24:345', 'hand pivot 32,32'])
    # HUD digits: '1'..'9', '0', '-', '+'
    glyphs = list('1234567890') + ['\u2212', '+']
    body = ''.join(group('d%d' % i, text(12, 26, g, 26, B('gold'), stroke=INK, stroke_width=4)) for i, g in enumerate(glyphs))
    anim('anim/numbers', 24, 32, body, 12, 100, tracks=['d%d show %d' % (i, i + 1) for i in range(12)])
    # the shop sign under the score panel, its registration point on the board's hook: a blank board
    # that drops in on its chains, and turns from green (open) to red (closed); the game writes the
    # word on it
    def sign(color, ident):
        return group(ident, rect(6, 26, 80, 44, B(color), 4, 8), rect(11, 31, 70, 34, S(color), 0, 6),
                     flat('rect x="14" y="33" width="40" height="5" rx="2.5"', L(color), 0.7))
    chains = line([(22, 0), (22, 26)], 3, S('iron')) + line([(70, 0), (70, 26)], 3, S('iron'))
    anim('gui/open_closed_appears', 92, 80, group('board', chains, sign('leaf', 'open')), 8, 60, origin=(46, 3), tracks=[
        'board translate 1:0,-80 4:0,4 6:0,-3 8:0,0'], bleed='top')
    anim('gui/open_closed_changes', 92, 80, chains + sign('leaf', 'open') + sign('berry', 'closed'), 8, 60, origin=(46, 3), tracks=[
        'open scale 1:1 4:0.05,1', 'open pivot 46,48', 'open show 1-4', 'closed scale 5:0.05,1 8:1', 'closed pivot 46,48', 'closed show 5-8'], bleed='top')
    # the magic book's paper: unrolls
    paper = path('M14,10 L126,10 L120,150 L20,150 Z', B('parchment'), 3) + flat('path d="M100,12 L124,12 L118,148 L96,148 Z"', S('parchment'), 0.6)
    paper += ''.join(line([(30, y), (110, y)], 1.5, S('parchment')) for y in range(40, 140, 16))
    roll = group('roll', rect(8, 2, 124, 14, L('parchment'), 3, 7))
    anim('gui/magicbook/anim_gui_paper', 140, 160, group('sheet', paper) + roll, 6, 60, tracks=[
        'sheet scale 1:1,0.1 4:1,1.05 6:1,1', 'sheet pivot 70,10'], margin=1)
    anim('anim/anim_check', 48, 48, group('chk', circle(24, 24, 20, B('leaf'), 3), line([(14, 24), (21, 32), (34, 15)], 5, '#ffffff')), 6, 60,
         tracks=['chk scale 1:0.2 3:1.1 4:0.95 6:1'], margin=1)
    for name, word, color in [('anim/goal_reached', 'GOAL!', 'leaf'), ('anim/expert_goal_reached', 'EXPERT!', 'plum')]:
        banner = path('M10,22 L310,22 L296,50 L310,78 L10,78 L24,50 Z', B(color), 4)
        banner += flat('path d="M24,60 L296,60 L310,78 L10,78 Z"', S(color), 0.7)
        banner += text(160, 62, word, 34, B('gold'), stroke=INK, stroke_width=5) + star(40, 50, 12) + star(280, 50, 12)
        anim(name, 320, 100, group('ban', banner), 8, 60,
             actions=[('DoAnim', 1, 8), ('startMsg', 1, 8), ('endMsg', 8, 1)],
             tracks=['ban scale 1:0.1 4:1.1 6:0.97 8:1', 'ban opacity 1:0 3:1'], margin=3)
    # cursors: hot spot at the top left
    picture('cursor/cursor_arrow', 32, 32, path('M3,3 L3,25 L9,19 L14,29 L19,27 L14,17 L22,17 Z', B('parchment'), 2) +
            flat('path d="M6,8 L6,19 L10,15 Z"', '#ffffff'))
    picture('cursor/cursor_hand', 32, 32, path(P('M', (9, 3), 'Q', (13, 1), (14, 6), 'L', (14, 13), 'Q', (22, 11), (26, 16), 'L', (26, 24),
                                                'Q', (24, 30), (16, 30), 'Q', (9, 30), (6, 22), 'L', (3, 16), 'Q', (4, 12), (8, 15),
                                                'L', (9, 17), 'L', (9, 6), 'Z'), B('parchment'), 2) +
            line([(18, 14), (18, 20)], 1.5) + line([(22, 15), (22, 21)], 1.5))
    for n in range(1, 11):
        bar('anim/stats/bar_%02d' % n, 10, ['leaf', 'teal', 'sky', 'leaf', 'plum', 'teal', 'plum', 'leaf', 'sky', 'teal'][n - 1])


# The chest's drawers (the shop's drawer places stand at x 208 to 210, the first artifacts of the
# shelves beside them from x 256). A drawer not bought yet is locked: its front greyed with a padlock,
# as the bazaar shows an add-on not for sale yet. A bought one stands open in the chest, its lit inside
# lined with cloth where its potion stands (backgrounds.py draws it behind the locked fronts).
DRAWER_SIZE = (92, 44)
GREY_FILTER = ('<filter id="grey" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" values="0.25 0.4 0.1 0 0.02  '
               '0.25 0.4 0.1 0 0.0  0.25 0.4 0.1 0 0.04  0 0 0 1 0"/></filter>')


def padlock(cx, cy):
    """A padlock, its body's top at cy: the piece is not the player's yet."""
    return (path('M%s,%s L%s,%s Q%s,%s %s,%s Q%s,%s %s,%s L%s,%s' % (
        f(cx - 7), f(cy), f(cx - 7), f(cy - 6), f(cx - 7), f(cy - 14), f(cx), f(cy - 14), f(cx + 7), f(cy - 14),
        f(cx + 7), f(cy - 6), f(cx + 7), f(cy)), 'none', 5).replace(INK, S('iron'), 1) +
            rect(cx - 12, cy - 2, 24, 20, B('gold'), 2.5, 4) + circle(cx, cy + 6, 3, INK, 0) +
            flat('rect x="%s" y="%s" width="2.5" height="6"' % (f(cx - 1.25), f(cy + 7)), INK))


def drawer_body():
    w, h = DRAWER_SIZE
    drawer = rect(3, 3, w - 6, h - 6, B('wood'), 3, 4) + flat('rect x="%d" y="6" width="26" height="%d" rx="3"' % (w - 32, h - 12), S('wood'))
    return drawer + line([(8, 10), (w - 10, 10)], 1.5, L('wood')) + ellipse(w / 2, h / 2, 10, 5, B('gold'), 2) + glint(w / 2 - 4, h / 2 - 2, 2, 1.2, 0)


def locked_drawer_body():
    """The drawer's front greyed, a padlock on its knob (uses GREY_FILTER)."""
    w, h = DRAWER_SIZE
    return '<g filter="url(#grey)">%s</g>' % drawer_body() + padlock(w / 2, h / 2 - 1)


def open_drawer(x, y, wood):
    """A drawer pulled out of the chest's opening whose top-left corner is (x, y), drawn over the
    opening's shadow: the drawer's back and sides, its floor lined with cream cloth where a potion
    stands (its bottom 37 px below the opening's top), and its front lowered before them."""
    w, h = DRAWER_SIZE
    back, floor, front = y + 6, y + 17, y + 35
    b = rect(x + 10, back, w - 20, floor - back, B(wood), 2, 2)
    b += flat('path d="%s"' % P('M', (x + 4, back - 1), 'L', (x + 10, back), 'L', (x + 10, floor), 'L', (x + 4, front), 'Z'), L(wood))
    b += flat('path d="%s"' % P('M', (x + w - 4, back - 1), 'L', (x + w - 10, back), 'L', (x + w - 10, floor), 'L', (x + w - 4, front), 'Z'), S(wood))
    b += path(P('M', (x + 10, floor), 'L', (x + w - 10, floor), 'L', (x + w - 4, front), 'L', (x + 4, front), 'Z'), L('parchment'), 2)
    for k in range(1, 6):  # the lining's quilting
        qx = x + 10 + (w - 20) * k / 6
        b += line([(qx, floor + 2), (x + w / 2 + (qx - x - w / 2) * 1.15, front - 2)], 1, B('parchment'))
    b += flat('rect x="%s" y="%s" width="%d" height="3"' % (f(x + 11), f(floor + 1), w - 22), S('parchment'), 0.7)
    b += rect(x + 2, front, w - 4, h - (front - y) - 1, B(wood), 3, 3)
    b += line([(x + 7, front + 3), (x + w - 7, front + 3)], 1.5, L(wood))
    return b + ellipse(x + w / 2, front + 5, 7, 2.5, B('gold'), 1.5)


# Each artifact has a shape and a hue of its own, so that it is known at a glance on the shelf and
# in a customer's bubble: orb, gem, star, clover, moon, crown, bell, heart, crystals.
ARTIFACT_COLOURS = ['teal', 'berry', 'sky', 'leaf', 'plum', 'lemon', 'copper', 'orchid', 'indigo']


def artifact_symbol(n, col, lit):
    """Artifact n's symbol standing on its base, in 56 x 42 above it; a spent one (not lit) is all stone."""
    def accent(name):
        return B(name) if lit else L('stone')
    if n == 1:
        return circle(28, 24, 16, B(col), 3) + glint(22, 18, 3, 6)
    if n == 2:
        return path('M28,4 L44,24 L28,42 L12,24 Z', B(col), 3) + flat('path d="M28,4 L12,24 L28,24 Z"', L(col))
    if n == 3:
        return path(star_points(28, 24, 19, 9, 6), B(col), 3) + circle(28, 24, 5, L(col), 2)
    if n == 4:
        leaves = ''.join(circle(28 + 9 * dx, 22 + 9 * dy, 8.5, B(col), 3) for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)))
        return line([(28, 30), (34, 41)], 3, S(col)) + leaves + circle(28, 22, 4, L(col), 2) + glint(25, 10, 2, 4)
    if n == 5:
        moon = path('M26.09,7.11 A17,17 0 1,0 44.49,28.13 A14,14 0 0,1 26.09,7.11 Z', B(col), 3)
        return moon + flat('path d="M22,12 Q14,20 16,30 Q17,20 24,13 Z"', L(col)) + sparkle(40, 8, 4, accent('gold'))
    if n == 6:
        crown = path('M10,38 L11,14 L20,25 L28,8 L36,25 L45,14 L46,38 Z', B(col), 3)
        crown += flat('path d="M13,33 L43,33 L43,36 L13,36 Z"', S(col))
        return crown + circle(28, 8, 3, accent('berry'), 1.5) + circle(11, 14, 2.5, accent('teal'), 1.5) + circle(45, 14, 2.5, accent('teal'), 1.5)
    if n == 7:
        bell = path('M28,7 C39,7 40,17 40,26 C40,32 43,35 47,38 L9,38 C13,35 16,32 16,26 C16,17 17,7 28,7 Z', B(col), 3)
        bell += flat('path d="M33,10 C38,14 37,24 37,30 C37,33 39,35 42,37 L34,37 C34,30 35,18 33,10 Z"', S(col))
        return circle(28, 6, 2.5, 'none', 2) + bell + circle(28, 39, 3.5, accent('gold'), 2) + glint(22, 16, 2.5, 6)
    if n == 8:
        heart = path('M28,40 C10,28 7,17 13,10 C19,4 26,7 28,13 C30,7 37,4 43,10 C49,17 46,28 28,40 Z', B(col), 3)
        return heart + flat('path d="M34,33 C42,26 45,19 42,13 C46,19 43,27 34,33 Z"', S(col)) + glint(18, 14, 3, 5)
    crystals = path('M9,22 L15,19 L22,26 L22,39 L13,39 Z', B(col), 2.5) + path('M47,24 L41,21 L34,28 L34,39 L43,39 Z', S(col), 2.5)
    crystals += path('M28,4 L35,13 L34,39 L22,39 L21,13 Z', B(col), 3) + flat('path d="M28,6 L23,13 L24,37 L27,37 Z"', L(col))
    return crystals


def furniture():
    anim('anim/drawer_01', DRAWER_SIZE[0], DRAWER_SIZE[1], group('d', locked_drawer_body()), 6, 60,
         tracks=['d translate 1:0,0 2:0,-2 3:0,1 4:0,0'], defs=GREY_FILTER, margin=1.5)
    for n in range(1, 10):
        for off in (False, True):
            col = 'stone' if off else ARTIFACT_COLOURS[n - 1]
            body = shadow(28, 52, 18, 3) + rect(10, 40, 36, 12, B('wood') if not off else B('stone'), 3, 3)
            body += artifact_symbol(n, col, not off) + text(28, 50, str(n), 9, L('parchment'))
            name = 'anim/artifacts/artifact_%d' % n + ('_off' if off else '')
            if off:
                anim(name, 56, 56, body, 1)
            else:
                anim(name, 56, 56, body + group('tw', sparkle(40, 12, 6)), 6, 100, tracks=['tw scale 1:0.2 3:1 6:0.2', 'tw opacity 1:0 3:1 6:0'])
    # the hourglass that runs down while an artifact recharges
    body = rect(10, 4, 44, 7, B('wood'), 3, 3) + rect(10, 57, 44, 7, B('wood'), 3, 3)
    body += path('M16,11 L48,11 Q48,26 34,34 Q48,42 48,57 L16,57 Q16,42 30,34 Q16,26 16,11 Z', '#e8f4f4', 3)
    body += ''.join(group('top%d' % k, path('M%s,%s L%s,%s L32,32 Z' % (f(20 + k * 1.4), f(14 + k * 1.8), f(44 - k * 1.4), f(14 + k * 1.8)), B('gold'), 0))
                    for k in range(10))
    body += ''.join(group('bot%d' % k, path('M%s,55 L%s,55 L32,%s Z' % (f(24 - k * 0.8), f(40 + k * 0.8), f(55 - k * 1.8)), B('gold'), 0))
                    for k in range(10))
    body = group('glass', body)
    tracks = ['top%d show %d' % (k, k + 1) for k in range(10)] + ['bot%d show %d 11-14' % (k, k + 1) if k == 9 else 'bot%d show %d' % (k, k + 1) for k in range(10)]
    tracks += ['glass opacity 10:1 14:0', 'glass scale 10:1 12:1.08 14:0.4']
    anim('anim/artifacts/artifact_time', 64, 68, body, 14, 100, actions=[('DoAnim', 1, 10), ('disappear', 10, 14)], tracks=tracks, margin=1)
    anim('fx/artifact/fx_artifact', 72, 72, '<circle id="halo" cx="36" cy="36" r="34" fill="url(#h)"/>' +
         group('st', sparkle(18, 20, 6), sparkle(54, 28, 5), sparkle(34, 58, 6)), 8, 80, defs=glow_def('h', L('gold'), 0.85),
         tracks=['halo opacity 1:0.4 4:1 8:0.4', 'halo scale 1:0.9 4:1.05 8:0.9', 'st rotate 1:0 8:40'])
    plant()
    bucket()
    harp()


def plant():
    """Four stages: sprout, bush, bud, ripe; each event plays the growth to the next stage."""
    pot = shadow(50, 136, 30, 4) + path('M24,100 L76,100 L70,134 L30,134 Z', B('copper'), 3) + rect(20, 94, 60, 10, L('copper'), 3, 3)
    stem = group('stem', path('M48,96 Q44,60 52,30 L56,30 Q50,60 54,96 Z', B('leaf'), 2))
    leaves = group('leaves', ellipse(36, 66, 16, 7, B('leaf'), 2, ' transform="rotate(-25 36 66)"'),
                   ellipse(66, 58, 16, 7, B('leaf'), 2, ' transform="rotate(25 66 58)"'),
                   ellipse(40, 44, 13, 6, L('leaf'), 2, ' transform="rotate(-35 40 44)"'))
    bud = group('bud', ellipse(54, 26, 9, 12, B('berry'), 2), path('M45,30 Q54,20 63,30 Q54,36 45,30 Z', B('leaf'), 2))
    fruits = group('fruits', circle(34, 56, 9, B('berry'), 2), circle(70, 50, 9, B('berry'), 2), glint(31, 53, 1.6, 3), glint(67, 47, 1.6, 3))
    body = pot + stem + leaves + bud + fruits
    # Drawn smaller, with its pot right of the third cauldron (the plant's place is the cauldron's
    # right flank): neither stands in front of the other.
    anim('anim/plant/plant', 100, 140, body, 13, 90, size=(80, 112), origin=(7, 57),
         actions=[('DoAnim', 1, 1), ('Anim12', 1, 4), ('Anim23', 4, 7), ('Anim34', 7, 10), ('Anim41', 10, 13)],
         tracks=['stem scale 1:0.4 4:0.8 7:1 10:1 13:0.4', 'stem pivot 51,96', 'leaves show 3-12', 'leaves scale 3:0.3 5:1 10:1 12:0.4',
                 'bud show 6-9', 'bud scale 6:0.2 8:1', 'fruits show 9-12', 'fruits scale 9:0.2 10:1.1 11:1 12:0.3'], margin=1)


def bucket():
    pail = shadow(40, 76, 30, 4) + path('M12,34 L68,34 L62,74 L18,74 Z', B('iron'), 3)
    pail += flat('path d="M50,36 L66,36 L60,72 L46,72 Z"', S('iron')) + line([(15, 50), (65, 50)], 2) + line([(17, 64), (63, 64)], 2)
    pail += path('M12,34 Q40,-4 68,34', 'none', 3)
    water = ellipse(40, 34, 28, 6, B('sky'), 3)
    fish = group('fish', path('M22,40 Q40,10 58,40 Z', B('leaf'), 3), circle(34, 26, 4, '#ffffff', 1.5), circle(35, 26, 1.6, INK, 0),
                 path('M30,36 L34,32 L38,36 L42,32 L46,36 Z', '#ffffff', 1.5))
    anim('anim/bucket/bucket_stand', 80, 80, pail + water + fish, 6, 120, tracks=['fish translate 1:0,12 3:0,10 6:0,12'], margin=1)
    anim('anim/bucket/bucket_eat', 80, 80, pail + water + fish, 10, 60, tracks=[
        'fish translate 1:0,12 3:0,-8 5:0,-10 7:0,6 10:0,12', 'fish scale 3:1 4:1.2,0.8 5:1 6:1.15,0.85 7:1', 'fish pivot 40,40'], margin=1)


HARP_COLOURS = [('wood', 'teal'), ('copper', 'gold'), ('gold', 'sky')]


def harp_body(level):
    frame_col, string_col = HARP_COLOURS[level]
    body = shadow(46, 128, 34, 4) + path('M20,124 L20,20 Q20,6 34,8 Q70,16 82,70 L84,124 Z', 'none', 0)
    body += path('M18,126 L18,18 Q18,4 34,6 Q72,14 86,72 L86,126 Z', B(frame_col), 4)
    body += path('M28,116 L28,26 Q30,18 38,20 Q66,28 76,74 L76,116 Z', B('night'), 3)
    strings = ''.join(line([(x, 116), (x, 24 + (x - 30) * 0.9)], 1.5, L(string_col)) for x in range(34, 76, 7))
    return body + group('strings', strings) + rect(12, 116, 80, 10, L(frame_col), 3, 3) + star(30, 16, 7, B('gold'), 2)


def harp():
    for n, (frame_col, string_col) in enumerate(HARP_COLOURS, 1):
        body = harp_body(n - 1)
        notes = group('notes', text(70, 30, '\u266A', 20, L(string_col), stroke=INK, stroke_width=2),
                      text(94, 54, '\u266B', 16, L(string_col), stroke=INK, stroke_width=2))
        anim('anim/harp/harp_stand%02d' % n, 110, 132, body, 1, margin=1)
        anim('anim/harp/harp_dance%02d' % n, 110, 132, body + notes, 8, 80, tracks=[
            'strings translate 1:0,0 2:1,0 3:-1,0 4:1,0 5:0,0 6:-1,0 7:1,0 8:0,0', 'notes translate 1:0,10 8:8,-14',
            'notes opacity 1:0 3:1 7:1 8:0'], margin=1)


def effects():
    anim('effects/stars_stand', 72, 48, ''.join(group('s%d' % i, star(x, y, r)) for i, (x, y, r) in enumerate([(16, 28, 10), (36, 18, 13), (56, 28, 10)])),
         8, 80, tracks=['s0 scale 1:1 3:1.2 5:1 8:1', 's1 scale 1:1 5:1.2 8:1', 's2 scale 1:1 7:1.2 8:1', 's1 rotate 1:0 8:72'])
    anim('effects/money_stand', 48, 48, group('c', coin(24, 24, 16)) + group('tw', sparkle(38, 10, 7)), 8, 80,
         tracks=['c scale 1:1,1 3:0.2,1 5:1,1 8:1,1', 'tw opacity 1:0 4:1 8:0', 'tw scale 1:0.3 4:1.1 8:0.3'])
    anim('effects/fx_fire', 64, 80, '<circle id="glow" cx="32" cy="50" r="30" fill="url(#fg)"/>' + flame(32, 74, 40, 64, 'big') + flame(32, 74, 22, 34, 'small'),
         8, 70, defs=glow_def('fg', L('flame')), tracks=[
             'big scale 1:1 3:0.92,1.1 5:1.06,0.9 7:0.95,1.05 8:1', 'big pivot 32,74', 'small scale 1:1 2:1.1,0.9 4:0.9,1.15 6:1 8:1',
             'small pivot 32,74', 'glow opacity 1:0.6 4:1 8:0.6'])
    puff = ''.join(group('p%d' % i, circle(x, y, r, L('plum'), 2)) for i, (x, y, r) in enumerate([(32, 32, 14), (18, 26, 9), (46, 24, 10), (26, 44, 8), (44, 42, 9)]))
    anim('effects/fx_ingredient', 64, 64, group('puff', puff) + group('st', sparkle(32, 16, 7), sparkle(12, 44, 5), sparkle(52, 50, 6)), 8, 60,
         tracks=['puff scale 1:0.3 4:1.1 8:1.4', 'puff opacity 1:1 5:1 8:0', 'st rotate 1:0 8:60', 'st opacity 1:0 3:1 8:0'], margin=3)
    from items import sparkle_fx
    sparkle_fx('effects/fx_takeitem', 'teal')


def build():
    cauldrons()
    gui()
    furniture()
    effects()
