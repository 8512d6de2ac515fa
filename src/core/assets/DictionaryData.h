#pragma once
#include <string>

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::Managers {

// An authored key and value. Disposing it does nothing; it holds no resources of its own.
template <class T>
struct DictionaryData {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<DictionaryData>& t);  // instantiated in DictionaryData.cpp
    void Dispose() {}

    std::string key;
    T value{};
};

}  // namespace Zo::Managers
