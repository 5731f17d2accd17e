#pragma once
// A sprite shown and hidden through its renderer's alpha; the base that indicator lights derive
// from. Finds or adds its renderer when authored, like its base does when created.

#include "behaviours/DoShowHideSpriteRenderer.h"

class SpriteController : public DoShowHideSpriteRenderer {};
