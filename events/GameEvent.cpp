#include "events/GameEvent.h"

#include <algorithm>

namespace Utilities {

GameEvent::GameEvent(std::string eventName, GameEventObjects objects)
    : EventName(std::move(eventName)), Objects(std::move(objects)) {}

const GameEventArg& GameEvent::At(size_t index) const {
    static const GameEventArg empty;
    return index < Objects.size() ? Objects[index] : empty;
}

void GameEvent::AddListener(const GameEventHandler& handler) {
    if (handlers_ && handlers_.use_count() == 1) {
        handlers_->push_back(handler);  // no dispatch holds the list: change it in place
        return;
    }
    auto next = handlers_ ? std::make_shared<std::vector<GameEventHandler>>(*handlers_)
                          : std::make_shared<std::vector<GameEventHandler>>();
    next->push_back(handler);
    handlers_ = std::move(next);
}

void GameEvent::RemoveListener(const GameEventHandler& handler) {
    if (!handlers_ || std::find(handlers_->begin(), handlers_->end(), handler) == handlers_->end()) return;
    if (handlers_.use_count() == 1) {
        std::erase(*handlers_, handler);
        return;
    }
    auto next = std::make_shared<std::vector<GameEventHandler>>(*handlers_);
    std::erase(*next, handler);
    handlers_ = std::move(next);
}

void GameEvent::Invoke() {
    const std::shared_ptr<const std::vector<GameEventHandler>> handlers = handlers_;  // kept for the dispatch
    if (!handlers) return;
    for (const GameEventHandler& handler : *handlers) handler.Invoke(*this);
}

}  // namespace Utilities
