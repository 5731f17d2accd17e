#pragma once
// A scene singleton bound to the level field: told when the field is being cleared.

#include "core/SceneSingleton.h"

class GameField;

template <class T>
class FieldManager : public SceneSingleton<T> {
public:
    /// The field is being cleared ("DestroingGameField"); nothing in the base.
    virtual void OnFieldClearing(GameField*) {}
};
