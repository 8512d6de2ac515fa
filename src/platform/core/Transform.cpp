/*
 * Works out world position, rotation and scale from local values by walking the parent chain, and
 * moves game objects between sibling lists. World setters convert through the parent and end in
 * the local setters, whose stamps make the memos of this transform and of those below it stale.
 * World getters check the chain's stamps before they trust a memo. Reparenting joins both halves:
 * it reads world values under the old parent, moves ownership, stamps, and if asked writes the
 * values back under the new parent.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Platform {
namespace {
// A zero divisor gives 0 on its axis instead of infinity or NaN: (6, 4, 5) by (2, 0, 1) is (3, 0,
// 5).
Vector3 SafeDiv(Vector3 v, Vector3 s) {
    auto d = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

Transform* Transform::GetParent() const {
    GameObject* p = GetGameObject()->parent;
    return p ? p->transform : nullptr;
}

// Touch increments before it stamps, so the first stamp is 1 and 0 is free to mean "never
// computed".
uint64_t Transform::changeCounter = 0;

bool Transform::ChangedSince(uint64_t at) const {
    // Must come before the next test: while the counter is still 0, that one would pass an
    // unfilled memo as current.
    if (at == 0) return true;
    if (at == changeCounter) return false;  // nothing changed anywhere since
    for (const Transform* t = this; t; t = t->GetParent())
        if (t->stamp > at) return true;
    return false;
}

// With `at` 10, a part stamped 7 on a frame stamped 12 gives false if no scale stamp is above 10:
// the frame's own move is not looked at. A scale stamp of 11 on the frame gives true.
bool Transform::ChangedInFrameSince(uint64_t at, const Transform* frame) const {
    if (at == 0) return true;
    const Transform* t = this;
    if (frame) {
        for (; t && t != frame; t = t->GetParent())
            if (t->stamp > at) return true;
        if (!t) return true;  // `frame` is not above this transform
    }
    if (lastScaleStamp <= at) return false;  // no scale changed anywhere: no need to walk up
    for (; t; t = t->GetParent())
        if (t->scaleStamp > at) return true;
    return false;
}

Vector3 Transform::GetPosition() const {
    const Transform* p = GetParent();
    if (!p) return localPosition;
    if (ChangedSince(positionAt)) {
        // The parent converts, not this transform: localPosition is already in the parent's space.
        positionMemo = p->TransformPoint(localPosition);
        positionAt = changeCounter;
    }
    return positionMemo;
}

void Transform::SetPosition(const Vector3& pos) {
    const Transform* p = GetParent();
    SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

Quaternion Transform::GetRotation() const {
    const Transform* p = GetParent();
    if (!p) return localRotation;
    if (ChangedSince(rotationAt)) {
        rotationMemo = p->GetRotation() * localRotation;
        rotationAt = changeCounter;
    }
    return rotationMemo;
}

void Transform::SetRotation(const Quaternion& q) {
    const Transform* p = GetParent();
    // World rotation is parent * local, so the parent's inverse has to stand on the left.
    SetLocalRotation(p ? Quaternion::Inverse(p->GetRotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

// Multiplies axis by axis and ignores rotation. A child turned 90 degrees about z under a parent
// scaled (2, 1, 1) reports 2 for x, though its x axis lies along the parent's unstretched y.
Vector3 Transform::GetLossyScale() const {
    const Transform* p = GetParent();
    if (!p) return localScale;
    if (ChangedSince(scaleAt)) {
        scaleMemo = Vector3::Scale(p->GetLossyScale(), localScale);
        scaleAt = changeCounter;
    }
    return scaleMemo;
}

// Scale, then rotation, then offset, then the same in each parent. Unrotated with scale 2 and
// position (1, 0, 0), the point (3, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 v = localRotation * Vector3::Scale(localScale, local) + localPosition;
    const Transform* p = GetParent();
    return p ? p->TransformPoint(v) : v;
}

// Undoes TransformPoint in reverse, outermost parent first: 7 less 1, over 2, is 3 again. An axis
// scaled to 0 cannot be recovered and comes back as 0.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Transform* p = GetParent();
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    return SafeDiv(Quaternion::Inverse(localRotation) * (inParent - localPosition), localScale);
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return Quaternion::Inverse(GetRotation()) * world;
}

Vector3 Transform::TransformVector(const Vector3& local) const {
    Vector3 v = localRotation * Vector3::Scale(localScale, local);
    const Transform* p = GetParent();
    return p ? p->TransformVector(v) : v;
}

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
    const Transform* p = GetParent();
    Vector3 inParent = p ? p->InverseTransformVector(world) : world;
    return SafeDiv(Quaternion::Inverse(localRotation) * inParent, localScale);
}

size_t Transform::ChildCount() const { return GetGameObject()->children.size(); }

Transform* Transform::GetChild(size_t i) const {
    auto& ch = GetGameObject()->children;
    return i < ch.size() ? ch[i]->transform : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* g = GetGameObject()->Find(path);
    return g ? g->transform : nullptr;
}

// A transform counts as its own child here; SetParent relies on that to refuse parenting an object
// to itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->GetParent())
        if (t == other) return true;
    return false;
}

Transform* Transform::GetRoot() const {
    const Transform* t = this;
    while (t->GetParent()) t = t->GetParent();
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    GameObject* go = GetGameObject();
    const auto& list = go->parent ? go->parent->children : go->scene->roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == go) return static_cast<int>(i);
    return 0;
}

// `index` is the place after the move: in A, B, C, D, moving A to 2 gives B, C, A, D. World values
// do not depend on sibling order, so nothing is stamped.
void Transform::SetSiblingIndex(int index) {
    GameObject* go = GetGameObject();
    auto& list = go->parent ? go->parent->children : go->scene->roots;
    int from = GetSiblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    // Ownership leaves the slot before the erase, which would otherwise destroy the object.
    auto moved = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
    GameObject::NoteStructureChange();
}

void Transform::SetAsLastSibling() {
    GameObject* go = GetGameObject();
    auto& list = go->parent ? go->parent->children : go->scene->roots;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

namespace {
void NotifyParentChanged(GameObject* go) {
    // Copy the component list's size: a hook may add components.
    size_t n = go->Components().size();
    for (size_t i = 0; i < n && i < go->Components().size(); ++i) {
        Component* c = go->Components()[i].get();
        // On an active object, components that are not active and enabled are passed over; on an
        // inactive one every component is told.
        if (c->IsActiveAndEnabled() || !go->IsActiveInHierarchy()) c->OnTransformParentChanged();
    }
    for (size_t i = 0; i < go->ChildCount(); ++i) NotifyParentChanged(go->GetChild(i));
}
}  // namespace

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = GetGameObject();
    // Looks at the object and everything above it, since a walk begun at any ancestor may still be
    // going through these lists.
    auto inWalk = [](const GameObject* g) {
        for (; g; g = g->parent)
            if (g->inActivation) return true;
        return false;
    };
    if (inWalk(go) || (newParent && inWalk(newParent->GetGameObject()))) {
        Log("SetParent refused: the hierarchy of '" + go->GetName() +
            "' cannot change while objects are being activated or deactivated");
        return;
    }
    if (newParent == GetParent()) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log("SetParent refused: '" + newParent->GetName() + "' is a descendant of '" + go->GetName() + "'");
        return;
    }
    // Read while the old parent is still in place; after the switch the getters would answer for
    // the new one.
    Vector3 worldPos = GetPosition();
    Quaternion worldRot = GetRotation();
    Vector3 worldScale = GetLossyScale();

    // Take ownership out of the old place.
    std::unique_ptr<GameObject> owned;
    auto& from = go->parent ? go->parent->children : go->scene->roots;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == go) {
            owned = std::move(*it);
            from.erase(it);
            break;
        }
    // Nothing has been changed yet, so leaving here keeps the hierarchy as it was.
    if (!owned) return;

    GameObject* np = newParent ? newParent->GetGameObject() : nullptr;
    go->parent = np;
    GameObject::NoteStructureChange();
    Touch(true, true);  // world values below here change with the parent
    if (np) {
        if (np->scene != go->scene) go->SetSceneRecursive(np->scene);
        np->children.push_back(std::move(owned));
    } else {
        go->scene->roots.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        // These setters convert through the new parent, so they must follow the switch. For scale,
        // a world value of 1 under a parent of 2 is stored as 0.5.
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = newParent ? newParent->GetLossyScale() : Vector3::one();
        SetLocalScale(SafeDiv(worldScale, parentScale));
    }
    NotifyParentChanged(go);
    go->RefreshActive();
}

}  // namespace Platform
