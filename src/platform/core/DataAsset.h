#pragma once
#include <string>

#include "platform/core/Ref.h"

namespace Platform {

class GameObject;

// Base of authored data assets (level list, pools, sound table...). Assets are loaded by name from
// content files and live for the whole run; they are shared, never cloned.
class DataAsset {
public:
    virtual ~DataAsset() = default;
    const std::string& GetName() const { return name; }
    void SetName(std::string n) { name = std::move(n); }

private:
    std::string name;
};

// Non-owning reference to a data asset. The asset database (or a test) owns the asset.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    AssetRef(T* a) : asset(a) {}
    T* Get() const { return asset; }
    T* operator->() const { return asset; }
    T& operator*() const { return *asset; }
    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const AssetRef&) const = default;

private:
    T* asset = nullptr;
};

// Reference to an object template: a dormant hierarchy that Instantiate clones.
class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(GameObject* root, std::string path = {});
    GameObject* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    const std::string& Path() const { return path; }

private:
    Ref<GameObject> root;
    std::string path;
};

}  // namespace Platform
