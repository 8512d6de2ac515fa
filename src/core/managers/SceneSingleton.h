#pragma once
#include <mutex>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"

namespace Zo::Managers {

// One instance per type T, found in the loaded scenes or made on first use. A destroyed instance
// (or one lost at quit) is found or made again on the next access.
template <class T>
class SceneSingleton : public Platform::Component {
public:
    static T* Instance() {
        std::lock_guard<std::mutex> guard(m_Lock);
        T* instance = m_Instance.Get();
        if (!instance || m_ShuttingDown) {
            instance = Platform::Engine::Current().Scenes().template FindObjectOfType<T>();
            m_Instance = instance;
        }
        if (!instance) {
            auto* go = Platform::GameObject::Create(QualifiedName() + " (Singleton)");
            instance = go->template AddComponent<T>();
            m_Instance = instance;
            m_ShuttingDown = false;
        }
        return instance;
    }
    static bool IsShuttingDown() { return m_ShuttingDown; }

    void OnDestroy() override { m_ShuttingDown = true; }
    void OnApplicationQuit() override { m_ShuttingDown = true; }

private:
    static std::string QualifiedName() {
        const Platform::TypeInfo* t = Platform::TypeRegistry::Get().Find(typeid(T));
        return t ? t->name : std::string(typeid(T).name());
    }
    static inline bool m_ShuttingDown = false;
    static inline std::mutex m_Lock;
    static inline Platform::Ref<T> m_Instance;
};

}  // namespace Zo::Managers
