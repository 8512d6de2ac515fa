/*
 * Builds the scene that the reward tests run in: a canvas, a wallet and a pooling manager set up
 * with three templates. The constructor makes each template detached, parks it in the engine's
 * template scene and lists it in the pooling asset. It then creates the manager and initializes it
 * last, since that call needs the finished list. Tests derive from RewardWorld, move time forward
 * with Seconds and read the wallet with Balance.
 */
#pragma once
// The world of the reward tests: the manager scene with a UI, a wallet of two currencies, and pools
// for the three reward objects (the flying coin, the world drop with its three looks, the floating
// text) built from small templates of our own, so that the tests see the pools the way the game
// uses them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CoreHelperTypes.h"
#include "core/pool/PoolElement.h"
#include "core/pool/PoolObject.h"
#include "core/pool/PoolingManager.h"
#include "core/support/ManagerWorld.h"
#include "menus/CurrencyDrop.h"
#include "menus/MenuTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Testing {

// Outlives the engine, as the game's assets do.
struct RewardAssets {
    Zo::Managers::Pool::PoolingAsset pooling;
};

// The order of the bases matters. RewardAssets comes first, so it is built before ManagerWorld and
// destroyed after it, and the pooling asset stays valid for as long as the manager points at it.
class RewardWorld : public RewardAssets, public ManagerWorld {
public:
    RewardWorld()
        : ManagerWorld({.engine = {.ui = true, .types = [] {
                                       Platform::RegisterPlatformTypes();
                                       Zo::RegisterCoreHelperTypes();
                                       Zo::RegisterMenuTypes();
                                   }},
                        .plugged = [this] { currencies.currencies.resize(2); }}) {
        canvas = Platform::CreateUIObject("Canvas");
        canvas->GetGameObject()->AddComponent<Platform::Canvas>();
        using Zo::Managers::Pool::PoolID;
        pooling.poolObjects.resize(3);
        pooling.poolObjects[0] = {Template("Coin", PoolID::Currency, [](Platform::GameObject* go) {
                                      go->AddComponent<Platform::RectTransform>();
                                      go->AddComponent<Platform::Image>();
                                  }),
                                  "Currency", 0, true};
        // The three looks are added as children in a fixed order, so an index into dropElements
        // picks Dollar at 0, Diamond at 1 and Coin at 2.
        pooling.poolObjects[1] = {Template("Drop", PoolID::CurrencyDropElement, [](Platform::GameObject* go) {
                                      auto* drop = go->AddComponent<Zo::Managers::CurrencyDropElementController>();
                                      for (const char* look : {"Dollar", "Diamond", "Coin"})
                                          drop->dropElements.emplace_back(
                                              Platform::Hierarchy::AddChild(go, Platform::Hierarchy::NewDetached(look)));
                                  }),
                                  "CurrencyDropElement", 0, true};
        pooling.poolObjects[2] = {Template("Text", PoolID::CurrencyText, [](Platform::GameObject* go) {
                                      go->AddComponent<Platform::RectTransform>();
                                      auto* text = go->AddComponent<Zo::Managers::CurrencyDropText>();
                                      text->TargetText = go->AddComponent<Platform::Text>();
                                  }),
                                  "CurrencyText", 0, true};
        Platform::GameObject* root = Platform::GameObject::Create("Pool");
        Platform::GameObject* poolsObject = Platform::GameObject::Create("Pools");
        pools = poolsObject->AddComponent<Zo::Managers::PoolingManager>();
        pools->poolParent = root->GetTransform();
        // The manager gets a pointer to the asset and not a copy of its own, so the list must be
        // complete and must stay in place.
        pools->poolingData = &pooling;
        main->poolingManager = pools;
        pools->Initialize();
    }

    // Steps the game in frames of `dt` until `seconds` have gone by.
    void Seconds(float seconds, float dt = 1.0f / 60.0f) {
        // The small tolerance keeps float error from adding a frame, so one second at the default
        // step is sixty frames.
        for (float t = 0; t < seconds - 1e-4f; t += dt) engine.Step(dt);
    }
    // Gives -1 when the wallet has no balance for the id, which sets a missing currency apart from
    // an empty one.
    int Balance(int id) { return currencies.Balance(id).value_or(-1); }

    Platform::RectTransform* canvas = nullptr;
    Zo::Managers::PoolingManager* pools = nullptr;

private:
    template <class Build>
    Platform::TemplateRef Template(const char* name, Zo::Managers::Pool::PoolID id, Build build) {
        auto tpl = Platform::Hierarchy::NewDetached(name);
        Platform::GameObject* go = tpl.get();
        build(go);
        auto* element = go->AddComponent<Zo::Managers::Pool::PoolElement>();
        element->poolId = id;
        // Objects made from the template go back to their pool when they are disabled. The tests
        // that switch the win panel off in mid-shower depend on this to get their coins back.
        element->goBackOnDisable = true;
        return Platform::TemplateRef(Platform::Hierarchy::AddRoot(engine.Scenes().Templates(), std::move(tpl)), name);
    }
};

}  // namespace Testing
