/*
 * Hides a callable of any suitable type behind a static table of three functions: invoke, move and
 * destroy. The storage bytes hold either the callable itself or a pointer to it on the heap, and
 * the table chosen at construction knows which. A null ops means empty, so storage and ops must
 * change together: calls, moves and destruction all go by ops.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Platform {

// Has no definition of its own, so only a function signature such as void() can be used, through
// the specialisation below.
template <class Signature, std::size_t Capacity = 48>
class SmallFunction;

// Move-only callable wrapper that keeps captures of up to Capacity bytes inline, so the
// getters, setters and callbacks of tweens cost no heap allocation in the common case.
// Larger captures still work; they go to the heap.
template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    SmallFunction() noexcept = default;
    SmallFunction(std::nullptr_t) noexcept {}

    // Excluding SmallFunction itself keeps this template from competing with the move constructor.
    // Invocability is checked on D& because the stored callable is called as an lvalue.
    template <class F, class D = std::decay_t<F>>
        requires(!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>)
    SmallFunction(F&& f)
    {
        // An empty std::function or a null function pointer makes an empty wrapper.
        if constexpr (std::is_constructible_v<bool, const D&>) {
            if (!static_cast<bool>(f)) return;
        }
        if constexpr (FitsInline<D>) {
            ::new (static_cast<void*>(storage)) D(std::forward<F>(f));
            ops = &InlineOps<D>::table;
        } else {
            std::allocator<D> alloc;
            D* p = alloc.allocate(1);
            // The memory is allocated by hand, so a throwing constructor must hand it back before
            // the exception travels on.
            try {
                std::construct_at(p, std::forward<F>(f));
            } catch (...) {
                alloc.deallocate(p, 1);
                throw;
            }
            ::new (static_cast<void*>(storage)) D*(p);
            ops = &HeapOps<D>::table;
        }
    }

    SmallFunction(SmallFunction&& other) noexcept { MoveFrom(other); }
    SmallFunction& operator=(SmallFunction&& other) noexcept
    {
        // Without this test a self-move would destroy the callable and then find nothing to move.
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { Reset(); }

    void Reset() noexcept
    {
        if (ops) ops->destroy(storage);
        // Clearing ops makes a second Reset, or the destructor after it, do nothing.
        ops = nullptr;
    }

    explicit operator bool() const noexcept { return ops != nullptr; }

    // Calling an empty wrapper returns a value-initialised R rather than crashing.
    R operator()(Args... args) const
    {
        if (!ops) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        // The wrapper's constness does not reach the callable: a mutable lambda can change its
        // captures even when called through a const wrapper.
        return ops->invoke(const_cast<unsigned char*>(storage), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* dst, void* src) noexcept; // move-constructs into dst, destroys src
        void (*destroy)(void*) noexcept;
    };

    // The move must not throw because Ops::move is noexcept. With the default capacity and 8-byte
    // pointers, a lambda capturing six pointers fills the 48 bytes exactly; a seventh sends it to
    // the heap.
    template <class D>
    static constexpr bool FitsInline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                       std::is_nothrow_move_constructible_v<D>;

    template <class D>
    struct InlineOps {
        static R Invoke(void* s, Args&&... args) { return (*static_cast<D*>(s))(std::forward<Args>(args)...); }
        static void Move(void* dst, void* src) noexcept
        {
            ::new (dst) D(std::move(*static_cast<D*>(src)));
            static_cast<D*>(src)->~D();
        }
        static void Destroy(void* s) noexcept { static_cast<D*>(s)->~D(); }
        static constexpr Ops table{&Invoke, &Move, &Destroy};
    };

    template <class D>
    struct HeapOps {
        static D*& Ptr(void* s) { return *static_cast<D**>(s); }
        static R Invoke(void* s, Args&&... args) { return (*Ptr(s))(std::forward<Args>(args)...); }
        // Only the pointer changes hands. The callable stays at its address, and the old pointer
        // needs no destruction.
        static void Move(void* dst, void* src) noexcept { ::new (dst) D*(Ptr(src)); }
        static void Destroy(void* s) noexcept
        {
            std::allocator<D> alloc;
            std::destroy_at(Ptr(s));
            alloc.deallocate(Ptr(s), 1);
        }
        static constexpr Ops table{&Invoke, &Move, &Destroy};
    };

    // Expects this wrapper to be empty, as anything held would be overwritten without being
    // destroyed. The table's move has already destroyed the source, so other.ops must be cleared
    // or its destructor would destroy it again.
    void MoveFrom(SmallFunction& other) noexcept
    {
        if (other.ops) {
            other.ops->move(storage, other.storage);
            ops = other.ops;
            other.ops = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char storage[Capacity];
    const Ops* ops = nullptr;
};

} // namespace Platform
