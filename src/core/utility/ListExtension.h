#pragma once
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/utility/GameRandom.h"
#include "platform/devices/Random.h"

namespace Zo::Extensions {

class ListExtension {
public:
    // Fisher-Yates from the end, on the game's shared random source; a list of fewer than two
    // elements draws nothing.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        std::size_t n = list.size();
        Platform::Random& random = Zo::Utility::GameRandom();
        while (n >= 2) {
            const auto k = static_cast<std::size_t>(random.Range(0, static_cast<int>(n)));
            --n;
            std::swap(list[n], list[k]);
        }
        return list;
    }

    // Indices outside the list leave it unchanged.
    template <class T>
    static void Swap(std::vector<T>& list, int indexA, int indexB) {
        const auto size = static_cast<long long>(list.size());
        if (indexA < 0 || indexB < 0 || indexA >= size || indexB >= size) return;
        std::swap(list[static_cast<std::size_t>(indexA)], list[static_cast<std::size_t>(indexB)]);
    }

    // Removes the first occurrence, if any, and returns the item.
    template <class T>
    static T Zo_Remove(std::vector<T>& list, const T& item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
        return item;
    }
};

}  // namespace Zo::Extensions
