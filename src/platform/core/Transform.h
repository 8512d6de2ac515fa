#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {

// Position, rotation and scale of a game object relative to its parent. The hierarchy itself is
// owned by the game objects; the transform is its public face, as in most engines.
class Transform final : public Component {
public:
    Vector3 GetLocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vector3& p) {
        localPosition = p;
        Touch(true);
    }
    Quaternion GetLocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation = q;
        Touch(false);
    }
    Vector3 GetLocalScale() const { return localScale; }
    void SetLocalScale(const Vector3& s) {
        localScale = s;
        Touch(false, true);
    }
    Vector3 GetLocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 GetPosition() const;
    void SetPosition(const Vector3& p);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 GetLossyScale() const;

    Vector3 Forward() const { return GetRotation() * Vector3::forward(); }
    Vector3 Up() const { return GetRotation() * Vector3::up(); }
    Vector3 Right() const { return GetRotation() * Vector3::right(); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return GetRotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const;
    Vector3 TransformVector(const Vector3& local) const;
    Vector3 InverseTransformVector(const Vector3& world) const;

    // Hierarchy.
    Transform* GetParent() const;
    // Refused (with a log line) while the tree is being activated or deactivated.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t ChildCount() const;
    Transform* GetChild(size_t i) const;
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    Transform* GetRoot() const;

    // Change stamps: every local change or new parent takes the next value of one counter.
    // ChangedSince(Stamp()) stays false while neither this transform nor any above it changes.
    static uint64_t Stamp() { return changeCounter; }
    bool ChangedSince(uint64_t stamp) const;
    // Whether anything a pose in `frame`'s unscaled space depends on changed since `stamp`: a local
    // change of this transform or of one between it and `frame` (not `frame` itself), or a new scale
    // (or parent) of `frame` or of one above it. A body's parts ask it every step: the body moving
    // does not change where they sit on it. Without a frame, only the scales count.
    bool ChangedInFrameSince(uint64_t stamp, const Transform* frame) const;
    // From now on a local change or new parent of this transform also counts in WatchedStamp(): a
    // cache of a few transforms (the UI's layout) tells from one number whether any of them moved.
    // With `positionOnly` a turn or a new scale does not count (the layout reads a rectangle's
    // position alone: a dial's arrow turning as the finger moves calls for no layout).
    void WatchChanges(bool positionOnly = false) {
        if (!watched || !positionOnly) watchedTurns = !positionOnly;
        watched = true;
    }
    static uint64_t WatchedStamp() { return watchedCounter; }

private:
    friend class Instantiator;
    void Touch(bool position = true, bool scale = false) {
        stamp = ++changeCounter;
        if (scale) scaleStamp = lastScaleStamp = stamp;
        if (watched && (position || watchedTurns)) ++watchedCounter;
    }

    static uint64_t changeCounter;
    static inline uint64_t watchedCounter = 0;
    static inline uint64_t lastScaleStamp = 0;  // the latest new scale or parent anywhere
    bool watched = false;
    bool watchedTurns = false;  // a turn or a new scale counts too
    uint64_t stamp = 0;
    uint64_t scaleStamp = 0;  // the last new scale or parent
    // World values are remembered while the chain is unchanged (queried far more than changed).
    mutable uint64_t positionAt = 0, rotationAt = 0, scaleAt = 0;
    mutable Vector3 positionMemo;
    mutable Quaternion rotationMemo;
    mutable Vector3 scaleMemo;

    Vector3 localPosition = Vector3::zero();
    Quaternion localRotation = Quaternion::Identity();
    Vector3 localScale = Vector3::one();
};

}  // namespace Platform
