#!/usr/bin/env python3
"""Writes the police and HUD templates of the player's run to assets/templates/.

    scripts/make-player-templates.py      (writes next to this script's ../assets/templates)

- road/PoliceCar.json: the police car (white and black body with its flashing light bar, siren,
  PoliceCar and PoliceCarBehavior), built from the same car parts as the traffic templates.
- road/PoliceManager.json: the launcher that level scenes place once.
- ui/Speedometer.json: the speedometer canvas (speed, needle arc, car level, merges, lives).
"""

import importlib.util
import json
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
_spec = importlib.util.spec_from_file_location("road_templates", HERE / "make-road-templates.py")
road = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(road)

LAYER_POLICE = 14
POLICE_MASS = 1600


def police_car():
    ids = road.Ids()
    root = ids()
    body, car, children = road.car_parts(ids, "Saloon", "Police", False)
    body[0]["mass"] = POLICE_MASS
    car.update({
        "type": "PoliceCar", "carType": "Police", "CarIndex": 0, "currentRoadLine": 1,
        # The solid body collider on the root is off for the first seconds of a pursuit.
        "phythicalColliders": [{"ref": root}],
        "maxFrequencyTimeForTurn": 0.6,
        "policeCarBehavior": {"ref": root},
    })
    siren = ids()
    children.append({"id": siren, "name": "EngineSound",
                     "components": [{"type": "AudioSource", "clip": "sounds/engine_loop.wav", "loop": True,
                                     "volume": 0.25, "priority": 20, "spatialBlend": 1, "minDistance": 2,
                                     "maxDistance": 60, "pitch": 1.1}]})
    car["engineSoundSource"] = {"ref": siren}
    components = body + [car, {"type": "PoliceCarBehavior", "car": {"ref": root}},
                         {"type": "LightBar", "flashesPerSecond": 4}]
    return {"objects": [{"id": root, "name": "PoliceCar", "layer": LAYER_POLICE,
                         "components": components, "children": children}]}


def police_manager(level_merge=3):
    return {"objects": [{
        "id": 1, "name": "PoliceCarManager",
        "components": [{"type": "PoliceCarManager", "policePrefab": {"asset": "templates/road/PoliceCar"},
                        "levelMerge": level_merge}],
    }]}


def label(ids, name, anchor, position, size, text, font_size, color=(1, 1, 1, 1)):
    return {"id": ids(), "name": name,
            "components": [{"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor,
                            "anchoredPosition": position, "sizeDelta": size},
                           # A dark outline keeps the counts readable over the road's white lines.
                           {"type": "Label", "text": text, "fontSize": font_size, "color": list(color),
                            "outlineWidth": 4, "outlineColor": [0.08, 0.06, 0.16, 1]}]}


def speedometer():
    ids = road.Ids()
    root, panel = ids(), ids()
    dial, arc, needle = ids(), ids(), ids()
    # Panel space (unscaled): the dial in the upper left, the three counts in a row beneath it, so the
    # whole gauge sits in the bottom-left corner, below and beside the player's car.
    dial_x, dial_y = -130, 110
    speed = label(ids, "Speed", [0.5, 0.5], [dial_x, dial_y + 22], [260, 110], "0", 92)
    unit = label(ids, "Unit", [0.5, 0.5], [dial_x, dial_y - 48], [200, 50], "km/h", 36, (0.85, 0.9, 1, 1))
    row, caption_row = -190, -240
    level = label(ids, "CarLevel", [0.5, 0.5], [-190, row], [170, 70], "0", 54, (1, 0.85, 0.3, 1))
    level_caption = label(ids, "CarLevelCaption", [0.5, 0.5], [-190, caption_row], [170, 40], "CAR LVL", 28)
    life = label(ids, "Lives", [0.5, 0.5], [0, row], [170, 70], "0", 54, (1, 0.55, 0.55, 1))
    life_caption = label(ids, "LivesCaption", [0.5, 0.5], [0, caption_row], [190, 40], "SPARE HITS", 28)
    merges = label(ids, "Merges", [0.5, 0.5], [190, row], [170, 70], "0/3", 54, (0.55, 1, 0.45, 1))
    merges_caption = label(ids, "MergesCaption", [0.5, 0.5], [190, caption_row], [170, 40], "MERGES", 28)
    children = [
        {"id": dial, "name": "Dial",
         "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                         "anchoredPosition": [dial_x, dial_y], "sizeDelta": [300, 300]},
                        {"type": "Image", "sprite": "circle", "color": [0.08, 0.1, 0.16, 0.72]}]},
        # The needle's sweep: the canvas draws no rotations, so the arc's fill shows the angle.
        {"id": arc, "name": "Arc",
         "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                         "anchoredPosition": [dial_x, dial_y], "sizeDelta": [280, 280]},
                        {"type": "Image", "sprite": "circle", "color": [1, 0.62, 0.1, 0.85],
                         "fillMethod": "Radial360", "fillAmount": 0.0}]},
        {"id": needle, "name": "Needle",
         "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                         "anchoredPosition": [dial_x, dial_y], "sizeDelta": [220, 220]},
                        {"type": "Image", "sprite": "circle", "color": [0.1, 0.12, 0.2, 0.95]}]},
        speed, unit, level, level_caption, merges, merges_caption, life, life_caption,
    ]
    return {"objects": [{
        "id": root, "name": "SpeedometerCanvas",
        "components": [{"type": "Canvas"}],
        "children": [{
            "id": panel, "name": "Speedometer", "scale": [0.62, 0.62, 1],
            "components": [
                # In the bottom-left corner inside the margins, clear of the player's car.
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "anchoredPosition": [48, 40], "sizeDelta": [560, 520]},
                {"type": "Speedometer", "speedLabel": {"ref": speed["id"]}, "lifeLabel": {"ref": life["id"]},
                 "carLevel": {"ref": level["id"]}, "mergeLevel": {"ref": merges["id"]},
                 "arrow": {"ref": needle}, "gauge": {"ref": arc}},
            ],
            "children": children,
        }],
    }]}


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parent / "assets" / "templates"
    write(out / "road" / "PoliceCar.json", police_car())
    write(out / "road" / "PoliceManager.json", police_manager())
    write(out / "ui" / "Speedometer.json", speedometer())


if __name__ == "__main__":
    main()
