#pragma once
// A part of a stunnable object that follows the stun (its Stunable's stunChange calls SetStun).

namespace QUILLMARK {

class IStunAutoSubscribe {
public:
    virtual ~IStunAutoSubscribe() = default;
    /// The object is stunned (true) or free again (false).
    virtual void SetStun(bool val) = 0;
};

}  // namespace QUILLMARK
