#!/usr/bin/env python3
"""Writes the level interface's templates: assets/templates/ui/Hud.json (the heads-up display and
its manager) and assets/templates/ui/PopUps.json (the pop-up queue and its windows).

The layout lives here so its numbers stay consistent: a 1080 x 1920 canvas, everything inside the
safe area with 48-unit margins, one display font, white labels with a dark outline over the 3D
scene, rounded nine-sliced panels over a dimmed background, buttons at least 120 units high with a
press animation. Edit this file and run it; the JSON files are its output.

    scripts/make-ui-templates.py
"""

import json
import os

FONT = "opentype/league-spartan/LeagueSpartan-Bold.otf"
MARGIN = 48
INK = [0.13, 0.10, 0.21, 1]
WHITE = [1, 1, 1, 1]
GREEN = [0.24, 0.78, 0.42, 1]
ORANGE = [1.0, 0.62, 0.18, 1]
BLUE = [0.30, 0.55, 1.0, 1]
INDIGO = [0.29, 0.24, 0.55, 1]
CREAM = [1.0, 0.97, 0.92, 1]
GOLD = [1.0, 0.82, 0.25, 1]
RED = [1.0, 0.29, 0.29, 1]


class Builder:
    def __init__(self):
        self.next_id = 1

    def id(self):
        value = self.next_id
        self.next_id += 1
        return value


B = Builder()


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def obj(name, components, children=None, active=True, ident=None):
    o = {"id": ident or B.id(), "name": name, "components": components}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label(text, size, color=WHITE, outline=5, align="Center", wrap=False, extra=None):
    c = {"type": "Label", "text": text, "fontSize": size, "alignment": align, "color": color, "font": FONT,
         "wordWrap": wrap, "raycastTarget": False}
    if outline:
        c["outlineWidth"] = outline
        c["outlineColor"] = INK
    if extra:
        c.update(extra)
    return c


def image(sprite, color=WHITE, slice_border=0, slice_uv=0.4, catches=False, aspect=False):
    c = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": catches}
    if slice_border:
        c["sliceBorder"] = slice_border
        c["sliceUv"] = slice_uv
    if aspect:
        c["preserveAspect"] = True
    return c


def text_object(name, text, size, placement, **kw):
    return obj(name, [placement, label(text, size, **kw)])


def button(name, placement, caption, color, event="", icon=None, icon_size=84, on_click=None, kind="ButtonUIElement",
           extra=None, caption_size=64, children_after=None):
    """A rounded button: face sprite tinted `color`, optional icon on the left of the caption."""
    element = {"type": kind, "eventName": event}
    if on_click:
        element["onClick"] = on_click
    if extra:
        element.update(extra)
    children = []
    if icon and caption:
        children.append(obj("Icon", [rect((0, 0.5), pivot=(0.5, 0.5), pos=(70, 4), size=(icon_size, icon_size)),
                                      image(icon, aspect=True)]))
        children.append(obj("Caption", [rect((0, 0), (1, 1), pos=(50, 4), size=(-130, -20)),
                                         label(caption, caption_size, outline=4)]))
    elif icon:
        children.append(obj("Icon", [rect(pos=(0, 4), size=(icon_size, icon_size)), image(icon, aspect=True)]))
    elif caption:
        children.append(obj("Caption", [rect((0, 0), (1, 1), pos=(0, 4), size=(-30, -20)),
                                         label(caption, caption_size, outline=4)]))
    children += children_after or []
    return obj(name, [placement, image("button", color, 32, 0.4, catches=True), {"type": "Button"}, element,
                      {"type": "PressScale"}], children)


# --- HUD ----------------------------------------------------------------------------------------

def hud_template():
    ids = {k: B.id() for k in ["root", "hud", "top", "bottom", "level", "coinsPanel", "coinLabel", "bar",
                               "fill", "playerMark", "policeMark", "flyPanel", "flyDist", "timer", "timerLabel",
                               "info", "booster", "boosterFill", "coinsFloat"]}
    top_children = [
        button("PauseButton", rect((0, 1), pivot=(0, 1), pos=(0, 0), size=(128, 128)), "", INDIGO,
               event="OnPauseButtonClick", icon="icon_pause", icon_size=64),
        obj("LevelLabel", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -8), size=(520, 112)),
                           label("LEVEL 1", 84, outline=6)], ident=ids["level"]),
        obj("CoinsPanel", [rect((1, 1), pivot=(1, 1), pos=(0, -8), size=(340, 112)),
                           image("pill", [0.08, 0.06, 0.16, 0.55], 56, 0.5)], [
            obj("CoinLabel", [rect((0, 0), (1, 1), pos=(-14, -6), size=(-72, -8)),
                              label("0<sprite name=\"money\"> ", 68, align="Right")], ident=ids["coinLabel"]),
        ], ident=ids["coinsPanel"]),
        obj("LevelProgress", [rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -178), size=(-60, 44)),
                              image("pill", [0.08, 0.06, 0.16, 0.6], 22, 0.5),
                              {"type": "Slider", "interactable": False, "fillRect": {"ref": ids["fill"]},
                               "handleRect": {"ref": ids["playerMark"]}},
                              {"type": "AnimatedSlider", "_slider": {"ref": ids["bar"]}, "autoUpdateLabel": False}], [
            obj("Fill", [rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(0, 0), size=(0, -12)),
                         image("pill", GOLD, 16, 0.5)], ident=ids["fill"]),
            obj("PlayerMark", [rect((0, 0.5), pivot=(0.5, 0.5), pos=(0, 0), size=(88, 88)),
                               image("marker_player")], [
                obj("PoliceMark", [rect((0.5, 0.5), pivot=(0.5, 0.5), pos=(-120, 0), size=(76, 76)),
                                   image("marker_police"), {"type": "UiMarker"}], active=False,
                    ident=ids["policeMark"]),
            ], ident=ids["playerMark"]),
        ], ident=ids["bar"]),
        obj("FlyDistPanel", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -250), size=(640, 150))], [
            obj("FlyDist", [rect((0, 0), (1, 1), size=(0, 0)),
                            label("Fly Dist\n 0.0", 64, outline=5)], ident=ids["flyDist"]),
        ], active=False, ident=ids["flyPanel"]),
        obj("Timer", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -250), size=(400, 100)),
                      {"type": "Timer", "mainLabel": {"ref": ids["timerLabel"]}, "isShowMilisec": False}], [
            obj("TimerLabel", [stretch(), label("00:00", 72, outline=5)], ident=ids["timerLabel"]),
        ], active=False, ident=ids["timer"]),
    ]
    bottom_children = [
        # The booster's time left, in the bottom-right corner opposite the speedometer: the middle of
        # the screen belongs to the player's car.
        obj("BoosterTime", [rect((1, 0), pivot=(1, 0), pos=(0, 40), size=(380, 40)),
                            image("pill", [0.08, 0.06, 0.16, 0.6], 20, 0.5),
                            {"type": "Slider", "interactable": False, "fillRect": {"ref": ids["boosterFill"]}},
                            {"type": "AnimatedSlider", "_slider": {"ref": ids["booster"]}, "autoUpdateLabel": False}], [
            obj("Fill", [rect((0, 0), (0, 1), pivot=(0, 0.5), size=(0, -12)),
                         image("pill", [0.35, 0.9, 1.0, 1], 14, 0.5)], ident=ids["boosterFill"]),
        ], active=False, ident=ids["booster"]),
    ]
    info = obj("InfoLabel", [rect(pos=(0, 420), size=(1000, 240)),
                             label("", 160, outline=7),
                             {"type": "Animator", "defaultState": "Idle",
                              "states": [{"name": "Idle", "motion": "None"},
                                         {"name": "Start show", "motion": "ScalePop", "duration": 0.3,
                                          "amplitude": 0.35, "next": "Idle"}]},
                             {"type": "InfoLabel", "animator": {"ref": ids["info"]}, "holdDuration": 0.9,
                              "fadeDuration": 0.35}], ident=ids["info"])
    coins_float = obj("CoinsLabel", [rect((0, 0), pivot=(0.5, 0.5), pos=(-1000, -1000), size=(420, 100)),
                                     label("", 64, outline=5),
                                     {"type": "WorldFollower", "worldOffset": [0, 2.6, 0]},
                                     {"type": "Animator", "defaultState": "Idle",
                                      "states": [{"name": "Idle", "motion": "None"},
                                                 {"name": "Start show", "motion": "ScalePop", "duration": 0.25,
                                                  "amplitude": 0.3, "next": "Idle"}]},
                                     {"type": "CoinsLabel", "animator": {"ref": ids["coinsFloat"]}}],
                      ident=ids["coinsFloat"])
    hud = obj("Hud", [stretch(),
                      {"type": "Hud", "top": {"ref": ids["top"]}, "bottom": {"ref": ids["bottom"]},
                       "InfoLabel": {"ref": ids["info"]}}], [
        obj("Top", [rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -MARGIN), size=(-2 * MARGIN, 340))], top_children,
            ident=ids["top"]),
        obj("Bottom", [rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, MARGIN), size=(-2 * MARGIN, 300))],
            bottom_children, ident=ids["bottom"]),
        info,
    ], ident=ids["hud"])
    pause_id = top_children[0]["id"]
    hud["components"][1]["pauseButton"] = {"ref": pause_id}
    root = obj("Interface", [{"type": "Canvas", "sortOrder": 0}, stretch(),
                             {"type": "UiManager", "hud": {"ref": ids["hud"]}, "timer": {"ref": ids["timer"]},
                              "fieldProgress": {"ref": ids["bar"]}, "boosterTime": {"ref": ids["booster"]},
                              "CoinLabel": {"ref": ids["coinLabel"]}, "levelLabel": {"ref": ids["level"]},
                              "flyDist": {"ref": ids["flyDist"]}, "coinsPanel": {"ref": ids["coinsPanel"]},
                              "pauseButton": {"ref": pause_id}, "playerMark": {"ref": ids["playerMark"]},
                              "policeMark": {"ref": ids["policeMark"]}}],
               [hud, coins_float], ident=ids["root"])
    return {"objects": [root]}


# --- pop-ups --------------------------------------------------------------------------------------

def window(name, kind, fields, panel_size, panel_children, dim=0.6, extra_children=None, panel=True, ident=None):
    ident = ident or B.id()
    back = obj("Dim", [stretch(), image("white", [0.03, 0.02, 0.08, dim], catches=True),
                       {"type": "PointerClickHandler",
                        "onPointerClick": [{"target": {"ref": ident}, "component": "PopUpWindow",
                                            "method": "OnBackgroundClick"}]}])
    children = [back]
    if panel:
        children.append(obj("Panel", [rect(pos=(0, 0), size=panel_size), image("panel", CREAM, 64, 0.4, catches=True)],
                            panel_children))
    children += extra_children or []
    component = {"type": kind, "showDuration": 0.3}
    component.update(fields)
    return obj(name, [stretch(), {"type": "CanvasGroup", "alpha": 0}, component], children, ident=ident)


def title(text, y, color=INK, size=110, outline=0):
    return text_object("Title", text, size, rect(pos=(0, y), size=(820, 150)), color=color, outline=outline)


def toggle(name, x, event, icon, caption):
    cross = B.id()
    return button(name, rect(pos=(x, -40), size=(230, 200)), "", BLUE, event=event, icon=icon, icon_size=110,
                  kind="ButtonWithCrossOutUIElement", extra={"crossOutImage": {"ref": cross}},
                  children_after=[
                      obj("Cross", [rect(pos=(0, 4), size=(120, 120)), image("icon_cross")], ident=cross),
                      obj("Caption", [rect(pos=(0, -135), size=(230, 60)), label(caption, 44, color=INK, outline=0)]),
                  ])


def popups_template():
    tutorial = window("TutorialWindow", "PopUpWindow", {
        "activateEventName": "ShowTutorialPopUp", "onCloseEventName": "OnTutorialClose", "ClosingByBackground": True,
    }, (0, 0), [], dim=0.45, panel=False, extra_children=[
        text_object("Hint", "SWIPE TO CHANGE LANES", 92, rect(pos=(0, 500), size=(980, 260)), outline=7, wrap=True),
        text_object("Merge", "Hit cars of your colour to grow", 54, rect(pos=(0, 320), size=(940, 80)), outline=5),
        obj("ArrowLeft", [rect(pos=(-330, 30), size=(150, 112)), image("arrow_left", [1, 1, 1, 0.9])]),
        obj("ArrowRight", [rect(pos=(330, 30), size=(150, 112)), image("arrow", [1, 1, 1, 0.9])]),
        obj("Hand", [rect(pos=(0, -10), size=(200, 225)), image("hand"), {"type": "SwipeHint", "reach": 200,
                                                                               "period": 1.6}]),
        text_object("Tap", "TAP TO START", 72, rect(pos=(0, 205), size=(800, 110)), color=GOLD, outline=6),
    ])
    first_start = window("StartWindow", "PopUpWindow", {
        "activateEventName": "PausePlay", "onCloseEventName": "GamePauseOff", "freezeGame": True,
        "ClosingByBackground": True,
    }, (0, 0), [], dim=0.5, panel=False, extra_children=[
        obj("PlayDisc", [rect(pos=(0, 300), size=(320, 320)), image("disc", GREEN)], [
            obj("Ring", [rect(size=(336, 336)), image("disc", [1, 1, 1, 0.35])]),
            obj("Face", [rect(size=(320, 320)), image("disc", GREEN)]),
            obj("Icon", [rect(pos=(10, 0), size=(160, 160)), image("icon_play")]),
        ]),
        text_object("Tap", "TAP TO PLAY", 96, rect(pos=(0, 40), size=(900, 140)), outline=7),
    ])
    pause_id = B.id()
    pause = window("PauseWindow", "PausePopUp", {
        "activateEventName": "Pause", "onCloseEventName": "GamePauseOff", "freezeGame": True,
        "ClosingByBackground": False,
    }, (860, 1080), [
        title("PAUSED", 400),
        button("ResumeButton", rect(pos=(0, 200), size=(620, 160)), "RESUME", GREEN, icon="icon_play",
               on_click=[{"target": {"ref": pause_id}, "component": "PopUpWindow", "method": "Hide"}]),
        toggle("SoundButton", -150, "OnVolumeButtonClick", "icon_sound", "SOUND"),
        toggle("MusicButton", 150, "OnMusicButtonClick", "icon_music", "MUSIC"),
        button("RestartButton", rect(pos=(0, -380), size=(620, 160)), "RESTART", ORANGE,
               event="OnRestartLevelButtonClick", icon="icon_restart",
               on_click=[{"target": {"ref": pause_id}, "component": "PopUpWindow", "method": "HideImmediately"}]),
    ], ident=pause_id)

    win_id = B.id()
    win_coins = B.id()
    win_flight = B.id()
    win = window("WinWindow", "LevelResultPopUp", {
        "activateEventName": "WinLevel", "ClosingByBackground": False, "showDuration": 0.35,
        "coinsCounter": {"ref": win_coins}, "flightLabel": {"ref": win_flight},
    }, (880, 1040), [
        title("LEVEL COMPLETE!", 390, color=GREEN, size=84, outline=5),
        obj("Flight", [rect(pos=(0, 220), size=(800, 110)), label("Fly Dist 0.0", 76, color=INK, outline=0)],
            ident=win_flight),
        obj("CoinsBox", [rect(pos=(0, 20), size=(560, 170)), image("pill", [0.13, 0.10, 0.21, 0.12], 60, 0.5)], [
            obj("Coins", [rect((0, 0), (1, 1), pos=(0, 4), size=(-40, -20)),
                          label("0 <sprite name=\"money\">", 104, color=GOLD, outline=5),
                          {"type": "AnimatedDigitsLabel", "format": "", "iconTag": " <sprite name=\"money\">",
                           "durationAnimation": 1.2}], ident=win_coins),
        ]),
        button("NextButton", rect(pos=(0, -330), size=(620, 170)), "NEXT", GREEN, event="OnPlayNextLevelClick",
               icon="icon_next", caption_size=72),
    ], ident=win_id)

    lose_id = B.id()
    lose_coins = B.id()
    lose = window("LoseWindow", "LevelResultPopUp", {
        "activateEventName": "LoseLevel", "ClosingByBackground": False, "showDuration": 0.35,
        "coinsCounter": {"ref": lose_coins},
    }, (880, 1000), [
        title("WASTED", 360, color=RED, size=170, outline=7),
        text_object("Sub", "Your car was knocked off the road", 48, rect(pos=(0, 200), size=(800, 80)), color=INK,
                    outline=0),
        obj("CoinsBox", [rect(pos=(0, 10), size=(560, 170)), image("pill", [0.13, 0.10, 0.21, 0.12], 60, 0.5)], [
            obj("Coins", [rect((0, 0), (1, 1), pos=(0, 4), size=(-40, -20)),
                          label("0 <sprite name=\"money\">", 104, color=GOLD, outline=5),
                          {"type": "AnimatedDigitsLabel", "format": "", "iconTag": " <sprite name=\"money\">",
                           "durationAnimation": 1.2}], ident=lose_coins),
        ]),
        button("ReplayButton", rect(pos=(0, -320), size=(620, 170)), "REPLAY", ORANGE,
               event="OnRestartLevelButtonClick", icon="icon_restart", caption_size=72),
    ], ident=lose_id)

    root = obj("PopUps", [{"type": "Canvas", "sortOrder": 10}, stretch(),
                          {"type": "PopUpManager", "pause": {"ref": pause_id}}],
               [tutorial, first_start, pause, win, lose])
    return {"objects": [root]}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "templates", "ui")
    os.makedirs(folder, exist_ok=True)
    for name, build in (("Hud", hud_template), ("PopUps", popups_template)):
        B.next_id = 1
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(build(), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
