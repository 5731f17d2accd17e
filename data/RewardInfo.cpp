/*
 * Registers the RewardInfo marker through a macro given its unqualified name.
 */
#include "data/RewardInfo.h"

#include "engine/scene/ComponentRegistry.h"

using StorageData::RewardInfo;
ENGINE_REGISTER_COMPONENT(RewardInfo);
