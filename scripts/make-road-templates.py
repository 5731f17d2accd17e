#!/usr/bin/env python3
"""Writes the road game's car, springboard and booster templates to assets/templates/.

    scripts/make-road-templates.py        (writes next to this script's ../assets/templates)

Traffic cars: one template per kind and car level (the level picks the body style and mass).
Player cars: one per level scene, since each level has its own kind per car level. The numbers
that tie the parts together (lane spacing 3 m, physics layers, body measures) live here once.
"""

import json
import sys
from pathlib import Path

# Body measures per style (width, length, height), metres; they match CarBody's shapes.
STYLES = {
    "Small": (1.62, 3.3, 1.46),
    "Saloon": (1.8, 4.0, 1.42),
    "Sports": (1.9, 4.4, 1.14),
    "Van": (2.0, 4.9, 2.16),
    "Truck": (2.3, 7.2, 3.2),
}
# Style and mass per car level: a crash costs the other car mass / 80 heal points (of 100).
LEVELS = [("Small", 900), ("Saloon", 1300), ("Sports", 1500), ("Van", 2600), ("Truck", 7000)]
PLAYER_MASS = 1500

# Kinds per car level of each level scene (the player merges with botsCar[i] at car level i).
LEVEL_KINDS = {
    "Level1": ["Red", "Yellow", "Blue", "Green", "Purple"],
    "Level2": ["White", "Orange", "Black", "Red", "Blue"],
}

LANE_SPACING = 3.0
LAYER_TRAFFIC, LAYER_PLAYER, LAYER_PICKUP = 8, 10, 12
OBSERVED = (1 << 8) | (1 << 10) | (1 << 14)  # traffic, player, police
IDLE_FACES = ["Smile", "Cool", "HeavySmile", "Sleep", "zZz"]
BOOSTERS = {
    "Immortality": "Immortal",
    "DoubleCollect": "Double merge",
    "CarLevelUp": "Level up",
    "GoldCar": "Gold traffic",
    "Shield": "Shield",
}
RING_COLOURS = {
    "Immortality": [0.62, 0.3, 0.95, 1],
    "DoubleCollect": [0.3, 0.85, 0.35, 1],
    "CarLevelUp": [1.0, 0.55, 0.1, 1],
    "GoldCar": [1.0, 0.8, 0.2, 1],
    "Shield": [0.25, 0.6, 1.0, 1],
}


class Ids:
    def __init__(self):
        self.next = 1

    def __call__(self):
        self.next += 1
        return self.next - 1


def r(x):
    return round(x, 3)


def car_parts(ids, style, kind, player):
    """Children and component references shared by traffic and player cars."""
    w, l, h = STYLES[style]
    trigger, forward, left, right, model, face, smoke = (ids() for _ in range(7))
    children = [
        {"id": model, "name": "Model",
         "components": [{"type": "CarBody", "kind": kind, "style": style, "playerTrim": player}]},
        {"id": trigger, "name": "Trigger",
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [r(w + 0.2), r(h), r(l + 0.3)],
                         "center": [0, r(h / 2 + 0.02), 0]}]},
        {"id": forward, "name": "ForwardObserver",
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.4, 1.2, 6.0],
                         "center": [0, 0.8, r(l / 2 + 3.6)]},
                        {"type": "ObserverTrigger", "layerMask": OBSERVED}]},
        {"id": left, "name": "LeftChecker",
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2.2, 1.2, r(l + 4.0)],
                         "center": [-LANE_SPACING, 0.8, 0]},
                        {"type": "ObserverTrigger", "layerMask": OBSERVED}]},
        {"id": right, "name": "RightChecker",
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2.2, 1.2, r(l + 4.0)],
                         "center": [LANE_SPACING, 0.8, 0]},
                        {"type": "ObserverTrigger", "layerMask": OBSERVED}]},
        {"id": face, "name": "Face", "position": [0, r(h + 1.1), 0], "scale": [0, 0, 0],
         "components": [{"type": "SpriteRenderer", "size": 1.1},
                        {"type": "LookOn", "onCamera": True},
                        {"type": "TrollFace", "duration": 0.25, "nativeLocalScale": [1, 1, 1]}]},
        {"id": smoke, "name": "CrashSmoke", "active": False, "position": [0, r(h * 0.6), 0],
         "components": [{"type": "ParticleSystem", "maxParticles": 24, "emissionRate": 0, "burstCount": 18,
                         "duration": 1.5, "lifetime": [0.8, 1.6], "startSpeed": [1.0, 3.0], "startSize": 0.8,
                         "endSize": 2.2, "startColor": [0.35, 0.35, 0.38, 0.85], "endColor": [0.6, 0.6, 0.62, 0],
                         "gravityModifier": -0.15, "radius": 0.8, "looping": False, "playOnAwake": True,
                         "simulateInWorldSpace": True}]},
    ]
    car = {
        "type": "Car", "activateTrigger": {"ref": trigger}, "forwardObserver": {"ref": forward},
        "leftChecker": {"ref": left}, "rightChecker": {"ref": right}, "modelContainer": {"ref": model},
        "objectsOnCrash": [{"ref": smoke}], "maxHeals": 100, "defaultEmotions": IDLE_FACES,
    }
    body = [
        {"type": "Rigidbody", "mass": PLAYER_MASS, "useGravity": False, "drag": 0.3, "angularDrag": 0.8},
        {"type": "BoxCollider", "size": [r(w), r(h - 0.1), r(l)], "center": [0, r(h / 2 + 0.05), 0]},
        {"type": "CarFlyController", "enabled": False},
        {"type": "BlobShadow", "size": [r(w + 0.5), r(l + 0.5)], "offsetY": 0.03},
    ]
    return body, car, children


def traffic_car(kind, level):
    style, mass = LEVELS[level]
    ids = Ids()
    root = ids()
    body, car, children = car_parts(ids, style, kind, False)
    body[0]["mass"] = mass
    car.update({"carType": kind, "CarIndex": level})
    return {"objects": [{"id": root, "name": f"Traffic_{kind}_{style}", "layer": LAYER_TRAFFIC,
                         "components": body + [car], "children": children}]}


def player_car(kinds):
    ids = Ids()
    root = ids()
    body, car, children = car_parts(ids, "Small", kinds[0], True)
    model = children[0]
    # The player's forward volume observes nothing: the player's car does not slow down behind
    # traffic or overtake by itself; steering past traffic (or into it) is the player's job.
    children[2]["components"][1]["layerMask"] = 0
    # Upgrade part groups, one per car level above the first, shown by the player's car.
    parts = ["Spoiler", "Exhausts", "WideWheels", "RoofScoop"]
    groups = []
    for level in range(1, len(kinds)):
        group = {"id": ids(), "name": f"Upgrade{level}", "active": False,
                 "children": [{"id": ids(), "name": part, "components": [{"type": "CarAddOn", "part": part}]}
                              for part in parts[:level]]}
        groups.append(group)
    model["children"] = groups
    gold = ids()
    children.append({"id": gold, "name": "GoldModel", "active": False,
                     "components": [{"type": "CarBody", "kind": "Gold", "style": "Small", "playerTrim": True}]})
    camera_target, look_target, engine = ids(), ids(), ids()
    children += [
        {"id": camera_target, "name": "cameraTarget"},
        {"id": look_target, "name": "cameraLookTarget", "position": [0, 1, 20]},
        {"id": engine, "name": "EngineSound",
         "components": [{"type": "AudioSource", "clip": "sounds/engine_loop.wav", "loop": True, "volume": 0.3,
                         "priority": 16, "spatialBlend": 0}]},
    ]
    car.update({"carType": kinds[0], "CarIndex": 0, "carTypeByLevel": kinds, "goldCar": {"ref": gold},
                "cameraTarget": {"ref": camera_target}, "cameraLookTarget": {"ref": look_target},
                "engineSoundSource": {"ref": engine}, "currentRoadLine": 1})
    player_car_parts(ids, car, children, groups)
    return {"objects": [{"id": root, "name": "PlayerCar", "tag": "Player", "layer": LAYER_PLAYER,
                         "components": body + [car], "children": children}]}


def player_car_parts(ids, car, children, groups):
    """Makes the car a PlayerCar: upgrade groups per car level, the Immortality and Shield looks,
    the merge lights above the roof, the level-up sparkles and the engine pitch per level."""
    h = STYLES["Small"][2]
    immortal, shield, lights, sparkles = ids(), ids(), ids(), ids()
    children += [
        # Immortality turns the car into a rocket for as long as it lasts.
        {"id": immortal, "name": "ImmortalModel", "active": False,
         "components": [{"type": "CarBody", "kind": "Rocket", "style": "Sports", "playerTrim": True}]},
        {"id": shield, "name": "ShieldBubble", "active": False, "position": [0, 0.9, 0],
         "components": [{"type": "SpriteRenderer", "sprite": "booster_Shield", "size": 4.6,
                         "color": [1, 1, 1, 0.75]}]},
        {"id": lights, "name": "MergeIndicator", "position": [0, r(h + 0.35), 0],
         "components": [{"type": "MergeIndicator", "indent": 0.42, "disableSprite": "led_off",
                         "lightSprite": "led_on", "disableSpriteScale": 0.36, "lightSpriteScale": 0.3,
                         "enableColor": [1, 0.93, 0.35, 1]}]},
        {"id": sparkles, "name": "LevelUpSparkles", "position": [0, r(h * 0.6), 0],
         "components": [{"type": "ParticleSystem", "maxParticles": 40, "emissionRate": 0, "burstCount": 36,
                         "duration": 0.8, "lifetime": [0.5, 1.1], "startSpeed": [3.0, 6.0], "startSize": 0.35,
                         "endSize": 0.05, "startColor": [1.0, 0.85, 0.25, 1], "endColor": [1.0, 1.0, 0.7, 0],
                         "gravityModifier": 0.4, "radius": 1.0, "looping": False, "playOnAwake": False,
                         "simulateInWorldSpace": False}]},
    ]
    car["type"] = "PlayerCar"
    # The player's car does not follow the car ahead: it drives into it (a merge or a crash).
    car.pop("forwardObserver", None)
    children[:] = [c for c in children if c["name"] != "ForwardObserver"]
    # Group i is shown at car level i; level 0 has no add-ons.
    car["mergeParts"] = [{"parts": []}] + [{"parts": [{"ref": g["id"]}]} for g in groups]
    car["testBoosterCar"] = {"ref": immortal}
    car["shield"] = {"ref": shield}
    car["mergeIndicator"] = {"ref": lights}
    car["mergeEffect"] = {"ref": sparkles}
    car["enginePitch"] = [1.0, 1.08, 1.16, 1.24, 1.32]
    # A coin flies from the car to the coin counter at every payout tick.
    car["flyingCoinPrefab"] = {"asset": "templates/road/FlyingCoin"}


def springboard():
    length, width, height = 10.0, 10.0, 1.8
    hw = width / 2
    return {"objects": [{
        "id": 1, "name": "Springboard",
        "components": [
            {"type": "Springboard"},
            # The launch volume at the ramp's foot: a driving car entering it jumps.
            {"type": "BoxCollider", "isTrigger": True, "size": [width, 2.0, 2.0], "center": [0, 1.0, 0.6]},
        ],
        "children": [
            {"id": 2, "name": "Ramp", "tag": "Springboard",
             "components": [
                 {"type": "SpringboardModel", "length": length, "width": width, "height": height},
                 {"type": "ConvexHullCollider",
                  "points": [[-hw, 0, 0], [hw, 0, 0], [-hw, 0, length], [hw, 0, length],
                             [-hw, height, length], [hw, height, length]],
                  "material": {"friction": 0.05, "bounciness": 0}},
             ]},
            {"id": 3, "name": "Finish", "tag": "Fin", "layer": LAYER_PICKUP, "position": [0, 0, -3],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [14, 3, 1], "center": [0, 1.5, 0]}]},
            # Speeds the player's car up on its way to the ramp.
            {"id": 4, "name": "AccelerateTrigger", "layer": LAYER_PICKUP, "position": [0, 0, -45],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [14, 3, 1], "center": [0, 1.5, 0]},
                            {"type": "DoEventOnTriggerEvent", "eventName": "OnAccelerateColliderTriggering"}]},
        ],
    }]}


def booster(kind):
    return {"objects": [{
        "id": 1, "name": f"Booster_{kind}", "tag": "Booster", "layer": LAYER_PICKUP,
        "components": [
            {"type": "Booster", "boosterType": kind, "caption": BOOSTERS[kind], "timeAction": 5},
            {"type": "SphereCollider", "isTrigger": True, "radius": 1.3, "center": [0, 1.0, 0]},
        ],
        "children": [
            {"id": 2, "name": "Ring", "scale": [2.0, 0.04, 2.0],
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder",
                             "material": {"color": RING_COLOURS[kind], "emissive": RING_COLOURS[kind]},
                             "castShadows": False}]},
            {"id": 3, "name": "Icon", "position": [0, 1.4, 0],
             "components": [{"type": "SpriteRenderer", "sprite": f"booster_{kind}", "size": 1.2},
                            {"type": "LookOn", "onCamera": True},
                            {"type": "PickupMotion"}]},
        ],
    }]}


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "templates"
    for level, kinds in LEVEL_KINDS.items():
        for index, kind in enumerate(kinds):
            write(out / "cars" / f"Traffic_{kind}_{LEVELS[index][0]}.json", traffic_car(kind, index))
        write(out / "cars" / f"PlayerCar_{level}.json", player_car(kinds))
    write(out / "road" / "Springboard.json", springboard())
    for kind in BOOSTERS:
        write(out / "road" / f"Booster_{kind}.json", booster(kind))


if __name__ == "__main__":
    main()
