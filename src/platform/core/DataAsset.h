#pragma once
#include <string>
#include <string_view>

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

// Where templates come from (the content database), for references read now and resolved when
// first used.
class TemplateSource {
public:
    virtual ~TemplateSource() = default;
    // The template at a content path, read on first use; none (with why) when it cannot be read.
    virtual GameObject* LoadTemplate(std::string_view path, std::string& why) = 0;
};

// A template reference that reads its template when first asked for it, not when the field is
// read: a list of many large templates (the twenty levels) costs only the ones that are played.
// A template that cannot be read is named in the log once and reads as none.
class DeferredTemplateRef {
public:
    DeferredTemplateRef() = default;
    DeferredTemplateRef(TemplateSource* source, std::string path) : source(source), path(std::move(path)) {}
    // Already read (a reader without a template source resolves at once).
    DeferredTemplateRef(GameObject* root, std::string path);
    GameObject* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    const std::string& Path() const { return path; }
    // Whether the template has been read (or found unreadable) yet.
    bool Resolved() const;
    // Why it could not be read; empty while it has not failed.
    const std::string& Why() const { return why; }

private:
    TemplateSource* source = nullptr;
    std::string path;
    mutable Ref<GameObject> root;
    mutable bool failed = false;
    mutable std::string why;
};

}  // namespace Platform
