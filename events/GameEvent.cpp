#include "events/GameEvent.h"

#include <algorithm>

namespace Utilities {

GameEvent::GameEvent(std::string eventName, GameEventObjects objects)
    : EventName(std::move(eventName)), Objects(std::move(objects)) {
    constexpr size_t kPayloadRoom = 4;
    if (Objects.capacity() < kPayloadRoom) Objects.reserve(kPayloadRoom);
}

const GameEventArg& GameEvent::At(size_t index) const {
    static const GameEventArg empty;
    return index < Objects.size() ? Objects[index] : empty;
}

void GameEvent::AddListener(const GameEventHandler& handler) {
    if (handlers_ && handlers_.use_count() == 1) {
        handlers_->push_back(handler);  // no dispatch holds the list: change it in place
        return;
    }
    auto next = CopyOfHandlers();
    next->push_back(handler);
    handlers_ = std::move(next);
}

std::shared_ptr<std::vector<GameEventHandler>> GameEvent::CopyOfHandlers() const {
    // The copy keeps the room the list had, so a change made during a dispatch doesn't undo a
    // reservation.
    auto next = std::make_shared<std::vector<GameEventHandler>>();
    if (!handlers_) return next;
    next->reserve(std::max(handlers_->capacity(), handlers_->size() + 1));
    next->assign(handlers_->begin(), handlers_->end());
    return next;
}

void GameEvent::ReserveListeners(size_t count) {
    if (!handlers_) handlers_ = std::make_shared<std::vector<GameEventHandler>>();
    // A list held by a dispatch is replaced at the next change anyway; only a free one is grown.
    if (handlers_.use_count() == 1) handlers_->reserve(handlers_->capacity() + count);
}

void GameEvent::RemoveListener(const GameEventHandler& handler) {
    if (!handlers_ || std::find(handlers_->begin(), handlers_->end(), handler) == handlers_->end()) return;
    if (handlers_.use_count() == 1) {
        std::erase(*handlers_, handler);
        return;
    }
    auto next = CopyOfHandlers();
    std::erase(*next, handler);
    handlers_ = std::move(next);
}

void GameEvent::Invoke() {
    const std::shared_ptr<const std::vector<GameEventHandler>> handlers = handlers_;  // kept for the dispatch
    if (!handlers) return;
    for (const GameEventHandler& handler : *handlers) handler.Invoke(*this);
}

}  // namespace Utilities
