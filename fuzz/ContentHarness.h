#pragma once
// Shared by the content fuzz targets: the fuzzed bytes become one file of a content root that also
// holds the authored files, read by a fresh engine and content database for every input.
#include <memory>

#include "FuzzSupport.h"
#include "boot/GameTypes.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"

namespace FuzzSupport {

class ContentHarness {
public:
    // `relative`: where the input goes under the content root, e.g. "templates/FuzzInput.json".
    ContentHarness(const uint8_t* data, size_t size, const std::string& relative) {
        static const bool registered = [] {
            Platform::SetLogQuiet(true);
            Zo::Boot::RegisterGameTypes();
            return true;
        }();
        (void)registered;
        WriteFile(ContentRoot() / relative, data, size);
        auto owned = std::make_unique<Platform::ContentDatabase>(ContentRoot().string());
        db = owned.get();
        engine.AddSystem(std::move(owned));
        if (!db->LoadProject()) Fail("the authored project file does not load");
    }

    Platform::Engine& GetEngine() { return engine; }
    Platform::ContentDatabase& Content() { return *db; }

    // Copies a template (when there is one) under a switched-off object: every field is cloned,
    // but no component wakes.
    void CopyDormant(const Platform::GameObject* original) {
        if (!original) return;
        Platform::GameObject* holder = Platform::GameObject::Create("FuzzHolder");
        holder->SetActive(false);
        Platform::Instantiate(original, holder->GetTransform());
    }

private:
    Platform::Engine engine;
    Platform::ContentDatabase* db = nullptr;  // owned by the engine
};

}  // namespace FuzzSupport
