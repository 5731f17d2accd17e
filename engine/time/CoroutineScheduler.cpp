#include "engine/time/CoroutineScheduler.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <new>
#include <string>

#include "engine/scene/Component.h"
#include "engine/platform/Log.h"
#include "engine/time/TimeState.h"

namespace Engine {

namespace {

// Freed coroutine frames by size class (multiples of 64 bytes up to 4 KiB), each class a list
// threaded through the blocks themselves. Larger frames go straight to the heap.
class FrameCache {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 64;
    static constexpr int kKeptPerClass = 512;

    void* Take(std::size_t size) {
        const std::size_t index = ClassOf(size);
        if (index >= kClasses) return ::operator new(size);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (Block* block = free_[index]) {
                free_[index] = block->next;
                --kept_[index];
                return block;
            }
        }
        return ::operator new((index + 1) * kGranule);
    }

    void Give(void* frame, std::size_t size) {
        const std::size_t index = ClassOf(size);
        if (index < kClasses) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (kept_[index] < kKeptPerClass) {
                auto* block = static_cast<Block*>(frame);
                block->next = free_[index];
                free_[index] = block;
                ++kept_[index];
                return;
            }
        }
        ::operator delete(frame);
    }

    /// Tops the free lists up so each small size class has some frames ready: many for the
    /// common small frames, fewer for larger ones. Called again it adds only what is missing.
    void Reserve() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t index = 0; index < kReservedClasses; ++index) {
            const int wanted = index < 4 ? 64 : index < 8 ? 16 : 4;
            while (kept_[index] < wanted) {
                auto* block = static_cast<Block*>(::operator new((index + 1) * kGranule));
                block->next = free_[index];
                free_[index] = block;
                ++kept_[index];
            }
        }
    }

private:
    // Frames up to 1 KiB get reserved blocks (the sequences of the road levels measure 129 to
    // 448 bytes, at most about 30 of one size alive at once).
    static constexpr std::size_t kReservedClasses = 16;
    struct Block {
        Block* next;
    };
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

    std::mutex mutex_;
    Block* free_[kClasses] = {};
    int kept_[kClasses] = {};
};

FrameCache& Frames() {
    // Never destroyed: frames of sequences still alive at exit may come back after static teardown.
    static FrameCache* cache = new FrameCache();
    return *cache;
}

}  // namespace

void* Coroutine::promise_type::operator new(std::size_t size) { return Frames().Take(size); }

void Coroutine::promise_type::operator delete(void* frame, std::size_t size) noexcept { Frames().Give(frame, size); }

CoroutineScheduler::CoroutineScheduler(const TimeState& time) : time_(time) {
    // Made with the world: bookkeeping for the sequences of a busy scene, and frames of the
    // common sizes, so sequences first started mid-run allocate nothing.
    constexpr size_t kEntryRoom = 256;
    constexpr size_t kSpareEntries = 128;
    entries_.reserve(kEntryRoom);
    spare_.reserve(kEntryRoom);
    while (spare_.size() < kSpareEntries) spare_.push_back(std::make_unique<Entry>());
    Frames().Reserve();
}

CoroutineScheduler::~CoroutineScheduler() {
    for (auto& entry : entries_) {
        if (!entry->finished && entry->handle) entry->handle.destroy();
    }
}

CoroutineHandle CoroutineScheduler::Start(Component& owner, Coroutine coroutine) {
    if (!coroutine.Valid()) return {};
    return CoroutineHandle(StartEntry(owner, coroutine.Release(), 0));
}

uint64_t CoroutineScheduler::StartEntry(Component& owner, Coroutine::Handle handle, uint64_t parentId) {
    std::unique_ptr<Entry> entry;
    if (!spare_.empty()) {
        entry = std::move(spare_.back());
        spare_.pop_back();
        *entry = Entry{};
    } else {
        entry = std::make_unique<Entry>();
    }
    entry->id = nextId_++;
    entry->handle = handle;
    entry->owner = &owner;
    entry->parentId = parentId;
    Entry& ref = *entry;
    entries_.push_back(std::move(entry));
    ++owner.runningCoroutines_;
    Resume(ref);
    return ref.id;
}

void CoroutineScheduler::Resume(Entry& entry) {
    auto& promise = entry.handle.promise();
    Entry* const outer = running_;
    running_ = &entry;
    promise.wait = WaitKind::None;
    entry.handle.resume();
    running_ = outer;

    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::Error("Timed sequence of " + entry.owner->TypeName() + " on '" +
                       entry.owner->gameObject()->Name() + "' failed: " + e.what());
        } catch (...) {
            Log::Error("Timed sequence of " + entry.owner->TypeName() + " on '" +
                       entry.owner->gameObject()->Name() + "' failed with an unknown exception");
        }
        Finish(entry);
        return;
    }
    if (entry.finished) {  // stopped from inside itself
        entry.handle.destroy();
        entry.handle = {};
        return;
    }
    if (entry.handle.done()) {
        Finish(entry);
        return;
    }
    if (promise.pendingChild) {
        Coroutine::Handle child = promise.pendingChild->Release();
        promise.pendingChild = nullptr;
        promise.wait = WaitKind::Sequence;
        promise.waitedId = nextId_;  // the id StartEntry is about to give the child
        const uint64_t childId = StartEntry(*entry.owner, child, entry.id);
        // A child that finished at once has already resumed this entry through Finish.
        (void)childId;
        return;
    }
    switch (promise.wait) {
        case WaitKind::None:  // a foreign awaiter: treat as one frame
        case WaitKind::NextFrame:
            promise.wait = WaitKind::NextFrame;
            promise.frame = time_.frameCount;
            break;
        case WaitKind::GameTime: promise.until += time_.time; break;
        case WaitKind::RealTime: promise.until += time_.unscaledTime; break;
        default: break;
    }
}

void CoroutineScheduler::Finish(Entry& entry) {
    if (entry.finished) return;
    entry.finished = true;
    needsCompaction_ = true;
    if (entry.handle) {
        if (running_ == &entry) {
            // Still executing: Resume destroys the frame once it returns.
        } else {
            entry.handle.destroy();
            entry.handle = {};
        }
    }
    --entry.owner->runningCoroutines_;
    if (entry.parentId != 0) {
        Entry* parent = Find(entry.parentId);
        if (parent && !parent->finished && parent->handle.promise().wait == WaitKind::Sequence &&
            parent->handle.promise().waitedId == entry.id && running_ != parent) {
            Resume(*parent);
        }
    }
}

void CoroutineScheduler::Stop(const CoroutineHandle& handle) {
    if (Entry* entry = Find(handle.Id())) Finish(*entry);
}

void CoroutineScheduler::StopAll(Component& owner) {
    if (owner.runningCoroutines_ == 0) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (!entry.finished && entry.owner == &owner) {
            entry.parentId = 0;  // stopping the whole owner: don't resume its waiting parents
            Finish(entry);
        }
    }
}

bool CoroutineScheduler::IsRunning(const CoroutineHandle& handle) const {
    const Entry* entry = Find(handle.Id());
    return entry && !entry->finished;
}

size_t CoroutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return !e->finished; }));
}

CoroutineScheduler::Entry* CoroutineScheduler::Find(uint64_t id) const {
    if (id == 0) return nullptr;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const std::unique_ptr<Entry>& e, uint64_t value) { return e->id < value; });
    return it != entries_.end() && (*it)->id == id ? it->get() : nullptr;
}

bool CoroutineScheduler::IsDue(const Entry& entry) const {
    const auto& promise = entry.handle.promise();
    switch (promise.wait) {
        case WaitKind::None: return true;
        case WaitKind::NextFrame: return promise.frame < time_.frameCount;
        case WaitKind::EndOfFrame: return false;
        case WaitKind::GameTime: return time_.time >= promise.until;
        case WaitKind::RealTime: return time_.unscaledTime >= promise.until;
        case WaitKind::Condition: return !promise.condition || promise.condition();
        case WaitKind::Sequence: return !IsRunning(CoroutineHandle(promise.waitedId));
    }
    return true;
}

void CoroutineScheduler::RunSequencePhase() {
    // Sequences started during this phase already ran to their first wait.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (!entry.finished && IsDue(entry)) Resume(entry);
    }
    Compact();
}

void CoroutineScheduler::RunEndOfFramePhase() {
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (!entry.finished && entry.handle.promise().wait == WaitKind::EndOfFrame) Resume(entry);
    }
    Compact();
}

void CoroutineScheduler::Compact() {
    if (!needsCompaction_ || running_) return;
    needsCompaction_ = false;
    // Finished entries are kept for the next starts.
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->finished) spare_.push_back(std::move(entries_[i]));
        else entries_[kept++] = std::move(entries_[i]);
    }
    entries_.resize(kept);
}

}  // namespace Engine
