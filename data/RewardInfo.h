#pragma once
// Marks a scene object that carries a reward; it holds nothing itself.

#include "engine/scene/Component.h"

namespace StorageData {

class RewardInfo : public Engine::Component {};

}  // namespace StorageData
