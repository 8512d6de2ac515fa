#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace Platform {

// dynamic_cast<T*>(p), learnt once per dynamic type of *p. For one most-derived type the answer
// is always the same: no T in it, or its T part at a fixed distance from the base part p points
// to. A component look-up asks that for every component of an object (GetComponent<Canvas> on
// every rectangle of a layout, GetComponent<Rigidbody> up every collider's parents), and the
// run-time type walk behind dynamic_cast compares the types' names as strings, about 250
// instructions a miss; the memo answers in a dozen.
//
// The memo is a small table per target type, indexed by a hash of the dynamic type's type_info
// address, two slots to a place (type_info objects sit at near addresses, and a plain modulo
// had the types of one object take each other's slots every frame). Each slot is one word (the
// address, shifted, and the distance), read and written whole, so a second thread can only ever
// see a whole answer or none. When both slots are taken by others, the second is simply taken
// back; the cast itself decides every new pair.
namespace Detail {
// One table per target and per base the casts start from (the distance is from that base part).
template <class T, class Base>
struct CastMemo {
    static constexpr size_t Slots = 64;
    // Address bits above 16 free (user-space addresses on the 64-bit machines we build for fit
    // in 48 bits), the distance in the low 16, biased; NoT marks "not a T".
    static constexpr uint64_t NoT = 0xFFFF;
    inline static std::atomic<uint64_t> slots[Slots] = {};
};
}  // namespace Detail

template <class T, class Base>
T* MemoCast(Base* p) {
    static_assert(std::is_polymorphic_v<Base>);
    using Target = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Target, Base>) {
        return p;
    } else {
        if (!p) return nullptr;
        if constexpr (sizeof(uintptr_t) != 8) {
            // No room in a word for an address and a distance: the cast answers every time.
            return dynamic_cast<T*>(p);
        } else {
            using Memo = Detail::CastMemo<Target, std::remove_cv_t<Base>>;
            const std::type_info* type = &typeid(*p);
            const uint64_t key = reinterpret_cast<uintptr_t>(type);
            const bool fits = key < (uint64_t(1) << 48);
            const size_t place = static_cast<size_t>(((key >> 3) * 0x9E3779B97F4A7C15ull) >> 58) & ~size_t{1};
            std::atomic<uint64_t>* pair = Memo::slots + place;
            std::atomic<uint64_t>* slot = pair;
            for (int way = 0; way < 2 && fits; ++way) {
                const uint64_t word = pair[way].load(std::memory_order_relaxed);
                if ((word >> 16) == key) {
                    const uint64_t low = word & 0xFFFF;
                    if (low == Memo::NoT) return nullptr;
                    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::remove_cv_t<Base>*>(p));
                    return reinterpret_cast<T*>(bytes + (static_cast<std::ptrdiff_t>(low) - 0x8000));
                }
                if (way == 0 && word != 0) slot = pair + 1;  // the first taken: learn into the second
            }
            T* t = dynamic_cast<T*>(p);
            if (fits) {
                uint64_t low = Memo::NoT;
                if (t) {
                    const std::ptrdiff_t d = reinterpret_cast<const unsigned char*>(t) -
                                             reinterpret_cast<const unsigned char*>(p);
                    // A distance past the field's room is never kept; the cast answers it every time.
                    low = d >= -0x8000 && d < 0x7FFF ? static_cast<uint64_t>(d + 0x8000) : Memo::NoT;
                    if (low == Memo::NoT) return t;
                }
                slot->store((key << 16) | low, std::memory_order_relaxed);
            }
            return t;
        }
    }
}

}  // namespace Platform
