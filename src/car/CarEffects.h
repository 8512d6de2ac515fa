#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/core/DataAsset.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Material;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game {

class CarAudio;
class CarController;

// The car's looks beyond the model: tyre marks and smoke, the player's steering arrow, the podium
// model and the body paint.
class CarEffects : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CarEffects>& t);

    Platform::Ref<Platform::Transform> arrow;
    Platform::Ref<Platform::Transform> winner;
    Platform::AssetRef<Platform::Material> bodyMaterial;
    std::vector<Platform::Ref<Platform::MeshRenderer>> bodyMeshes;
    // One trail and one smoke per tyre; index i is the same tyre in both.
    std::vector<Platform::Ref<Platform::TrailRenderer>> tireMarks;
    std::vector<Platform::Ref<Platform::ParticleSystem>> smokes;
    Platform::LayerMask ground;
    float rayDistance = 0.6f;
    bool isPlayer = false;

    bool tireMarksEmitting = false;

    Platform::Transform* Winner() const;
    Platform::Material* BodyMaterial() const { return bodyMaterial.Get(); }

    void Initialize();
    // Acts only when the state changes.
    void SetTireMarks(bool emit);
    void ClearSkidmarks();
    void TakeBackWinner();

private:
    void TireCheck();
    void SetTire(size_t i, bool grounded);

    Platform::Ref<Platform::Transform> winnerParent;
    // Where the podium model sat before the podium borrowed it.
    Platform::Vector3 winnerLocalPosition;
    Platform::Quaternion winnerLocalRotation;
    Platform::Ref<Game::CarController> controller;
    Platform::Ref<Game::CarAudio> audio;
    Platform::Connection tireEffectUpdater;
    Platform::Connection arrowUpdater;
};

}  // namespace Game
