#pragma once
#include "platform/core/Object.h"

namespace Platform {

// Weak handle to a scene object or component. Reads as none once the object is destroyed, so
// holding one never dangles. Copyable and trivially cheap.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (id.IsNone()) return nullptr;
        ObjectTable* table = ObjectTable::CurrentOrNull();
        Object* o = table ? table->Resolve(id) : nullptr;
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return id == other.id; }
    bool operator==(const T* other) const { return Get() == other; }
    ObjectId Id() const { return id; }

private:
    // Objects inherit Object through their base classes; the id sits there.
    ObjectId id;
};

}  // namespace Platform
