#pragma once
// A callable taking no arguments, kept in place. std::function keeps on the heap anything that
// isn't trivially copyable, so a lambda holding a Ref (a weak handle) allocates each time it is
// made; this keeps callables up to kInline bytes inside itself and only larger ones on the heap.
// Move-only: one owner calls it.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

class Callback {
public:
    static constexpr std::size_t kInline = 48;

    Callback() = default;
    Callback(std::nullptr_t) {}
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Callback> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
                 std::is_invocable_v<std::decay_t<F>&>)
    Callback(F&& callable) {
        using Stored = std::decay_t<F>;
        // A null function pointer or an empty std::function makes an empty callback.
        if constexpr (std::is_pointer_v<Stored> || requires(const Stored& f) { f.target_type(); }) {
            if (!callable) return;
        }
        if constexpr (sizeof(Stored) <= kInline && alignof(Stored) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<Stored>) {
            new (storage_) Stored(std::forward<F>(callable));
            ops_ = &InlineOps<Stored>::ops;
        } else {
            *reinterpret_cast<Stored**>(storage_) = new Stored(std::forward<F>(callable));
            ops_ = &HeapOps<Stored>::ops;
        }
    }

    Callback(Callback&& other) noexcept { MoveFrom(other); }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    Callback& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    ~Callback() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    void operator()() { ops_->call(storage_); }

private:
    struct Ops {
        void (*call)(void* storage);
        void (*move)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };
    template <class F>
    struct InlineOps {
        static F& Get(void* s) { return *std::launder(reinterpret_cast<F*>(s)); }
        static void Call(void* s) { Get(s)(); }
        static void Move(void* from, void* to) noexcept {
            new (to) F(std::move(Get(from)));
            Get(from).~F();
        }
        static void Destroy(void* s) noexcept { Get(s).~F(); }
        static constexpr Ops ops{&Call, &Move, &Destroy};
    };
    template <class F>
    struct HeapOps {
        static F*& Get(void* s) { return *reinterpret_cast<F**>(s); }
        static void Call(void* s) { (*Get(s))(); }
        static void Move(void* from, void* to) noexcept { *reinterpret_cast<F**>(to) = Get(from); }
        static void Destroy(void* s) noexcept { delete Get(s); }
        static constexpr Ops ops{&Call, &Move, &Destroy};
    };

    void MoveFrom(Callback& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(other.storage_, storage_);
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void Reset() noexcept {
        if (const Ops* ops = std::exchange(ops_, nullptr)) ops->destroy(storage_);
    }

    alignas(std::max_align_t) unsigned char storage_[kInline];
    const Ops* ops_ = nullptr;
};

}  // namespace Engine
