#pragma once
// A first-in first-out queue on one ring of storage. Unlike std::deque, which takes a new block
// and frees an old one as items pass through it, taking from the front and adding at the back
// allocates nothing once the ring has grown to the largest number held at once (or was reserved).

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace Engine {

template <class T>
class RingQueue {
public:
    template <class Q, class V>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;

        Iterator() = default;
        Iterator(Q* queue, size_t index) : queue_(queue), index_(index) {}
        reference operator*() const { return (*queue_)[index_]; }
        pointer operator->() const { return &(*queue_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

    private:
        Q* queue_ = nullptr;
        size_t index_ = 0;
    };
    using iterator = Iterator<RingQueue, T>;
    using const_iterator = Iterator<const RingQueue, const T>;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return slots_.size(); }

    /// Room for `count` items without growing.
    void reserve(size_t count) {
        if (count > slots_.size()) Regrow(count);
    }

    /// Oldest first: [0] is the front.
    T& operator[](size_t index) { return slots_[(head_ + index) % slots_.size()]; }
    const T& operator[](size_t index) const { return slots_[(head_ + index) % slots_.size()]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size_ - 1]; }
    const T& back() const { return (*this)[size_ - 1]; }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == slots_.size()) Regrow(slots_.empty() ? 8 : slots_.size() * 2);
        T& slot = slots_[(head_ + size_) % slots_.size()];
        slot = T(std::forward<Args>(args)...);
        ++size_;
        return slot;
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    /// Drops the front item (its slot is reset, so what it held is released now).
    void pop_front() {
        slots_[head_] = T();
        head_ = (head_ + 1) % slots_.size();
        --size_;
    }

    /// Drops every item `drop` accepts, keeping the order of the others; returns how many went.
    template <class Predicate>
    size_t EraseIf(Predicate drop) {
        size_t kept = 0;
        for (size_t i = 0; i < size_; ++i) {
            T& item = (*this)[i];
            if (drop(item)) continue;
            if (kept != i) (*this)[kept] = std::move(item);
            ++kept;
        }
        const size_t dropped = size_ - kept;
        for (size_t i = kept; i < size_; ++i) (*this)[i] = T();
        size_ = kept;
        return dropped;
    }

    void clear() {
        for (size_t i = 0; i < size_; ++i) (*this)[i] = T();
        head_ = 0;
        size_ = 0;
    }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

private:
    void Regrow(size_t count) {
        std::vector<T> grown(count);
        for (size_t i = 0; i < size_; ++i) grown[i] = std::move((*this)[i]);
        slots_.swap(grown);
        head_ = 0;
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t size_ = 0;
};

}  // namespace Engine
