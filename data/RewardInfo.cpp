#include "data/RewardInfo.h"

#include "engine/ComponentRegistry.h"

using StorageData::RewardInfo;
ENGINE_REGISTER_COMPONENT(RewardInfo);
