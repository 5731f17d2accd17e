/*
 * Whichever goes last, the object or the final counted reference, frees the shared block, so
 * references can outlive their target.
 */
#include "engine/scene/Object.h"

namespace Engine {
namespace {
int64_t nextInstanceId = 1;
}

void Lifeline::Release() {
    if (--refCount == 0 && !ownerAlive) delete this;
}

Object::Object() : lifeline_(new Lifeline{this, 0, true}), instanceId_(nextInstanceId++) {}

Object::~Object() {
    lifeline_->target = nullptr;
    lifeline_->ownerAlive = false;
    if (lifeline_->refCount == 0) delete lifeline_;
}

}  // namespace Engine
