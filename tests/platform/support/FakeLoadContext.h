/*
 * Fills a reflected object's fields from JSON text, with no engine or content database behind it.
 * A test puts assets in the table and calls Load, which hands the object and this same context to
 * LoadFields; asset names are then looked up in the table, and messages pile up in the error list
 * for the test to read.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

// Reads fields the way the content loader does, with assets from a table and errors collected.
class FakeLoadContext final : public Platform::LoadContext {
public:
    std::map<std::string, Platform::DataAsset*> assets;
    std::vector<std::string> errors;

    void Error(std::string_view message) override { errors.emplace_back(message); }
    Platform::GameObject* ResolvePath(std::string_view) override { return nullptr; }
    Platform::DataAsset* ResolveAsset(std::string_view name, std::type_index) override {
        auto it = assets.find(std::string(name));
        // An unknown name gives both a null and a "no asset" line, so it can be told from an entry
        // that maps to null.
        if (it == assets.end()) {
            errors.push_back("no asset " + std::string(name));
            return nullptr;
        }
        return it->second;
    }
    Platform::GameObject* ResolveTemplate(std::string_view) override { return nullptr; }
    void PushField(std::string_view) override {}
    void PopField() override {}

    template <class T>
    void Load(T& object, const char* json) {
        const Platform::TypeInfo* t = Platform::TypeRegistry::Get().Find(typeid(T));
        // T must be registered before Load is called. The assertion returns from Load only; the
        // calling test carries on.
        ASSERT_NE(t, nullptr);
        void* self = object_ptr(object, *t);
        Platform::LoadFields(*t, self, Platform::Json::parse(json), *this);
    }

private:
    template <class T>
    static void* object_ptr(T& object, const Platform::TypeInfo& t) {
        if constexpr (std::is_base_of_v<Platform::Component, T>) return Platform::AsReflected(t, &object);
        else return &object;
    }
};
