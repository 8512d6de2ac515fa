/*
 * Moves a named clip forward in time, writes its interpolated values into transforms or reflected
 * float fields, and calls reflected methods by name when their moments pass. A frame runs from
 * Update to Advance, which sets the new time, applies the pose through Sample and only then fires
 * events, so handlers see the new pose. Those handlers may call Play or Stop on this same object.
 * Both bump a shared serial number, and Advance and FireEvents compare it with the value they
 * started from to learn that they must leave the new state alone.
 */
#include "platform/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Platform {

void AnimationKey::Reflect(TypeBuilder<AnimationKey>& t) { t.Field("time", &AnimationKey::time).Field("value", &AnimationKey::value); }

void AnimationTrack::Reflect(TypeBuilder<AnimationTrack>& t) {
    t.Field("path", &AnimationTrack::path)
        .Field("property", &AnimationTrack::property)
        .Field("component", &AnimationTrack::component)
        .Field("field", &AnimationTrack::field)
        .Field("keys", &AnimationTrack::keys);
}

void AnimationEvent::Reflect(TypeBuilder<AnimationEvent>& t) {
    t.Field("time", &AnimationEvent::time)
        .Field("function", &AnimationEvent::function)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("intParameter", &AnimationEvent::intParameter)
        .Field("stringParameter", &AnimationEvent::stringParameter);
}

void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
    t.Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("speed", &AnimationClip::speed)
        .Field("tracks", &AnimationClip::tracks)
        .Field("events", &AnimationClip::events);
}

void Animation::Reflect(TypeBuilder<Animation>& t) {
    t.Field("clips", &Animation::clips)
        .Field("defaultClip", &Animation::defaultClip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("unscaledTime", &Animation::unscaledTime);
    // Play is overloaded, so reflection gets the single-signature PlayByName under that name. The
    // current clip, time and playing flag are not registered as fields.
    t.Method("Play", &Animation::PlayByName).Method("Stop", &Animation::Stop);
}

// A finite positive authored length wins. Otherwise the latest key or event decides: a last key at
// 0.5 and an event at 0.8 give 0.8. An infinite result becomes 0.
float AnimationClip::Length() const {
    if (std::isfinite(length) && length > 0) return length;
    float end = 0;
    for (const auto& tr : tracks)
        for (const auto& k : tr.keys) end = std::max(end, k.time);
    for (const auto& e : events) end = std::max(end, e.time);
    return std::isfinite(end) ? end : 0.0f;
}

namespace {

// Expects keys in ascending time. With x = 10 at time 1 and x = 20 at time 3, t = 1.5 gives u =
// 0.25 and x = 12.5. Where two inner keys share a time, the value jumps to the later key exactly
// at that time.
Vector3 Evaluate(const std::vector<AnimationKey>& keys, float t) {
    if (keys.empty()) return Vector3::zero();
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const AnimationKey& a = keys[i];
        const AnimationKey& b = keys[i + 1];
        if (t < b.time) {
            float span = b.time - a.time;
            // Sorted keys give a positive span here. The fallback and the clamp keep keys that are
            // out of order from dividing by zero or overshooting.
            float u = span > 0 ? (t - a.time) / span : 1.0f;
            return Vector3::LerpUnclamped(a.value, b.value, std::clamp(u, 0.0f, 1.0f));
        }
    }
    return keys.back().value;
}

// Writes numbers into reflected fields; nothing here can fail for a float field.
class FieldWriter final : public LoadContext {
public:
    void Error(std::string_view) override {}
    GameObject* ResolvePath(std::string_view) override { return nullptr; }
    DataAsset* ResolveAsset(std::string_view, std::type_index) override { return nullptr; }
    GameObject* ResolveTemplate(std::string_view) override { return nullptr; }
    void PushField(std::string_view) override {}
    void PopField() override {}
};

struct FloatTarget {
    const FieldInfo* field = nullptr;
    void* object = nullptr;
};

// Field and object are set together or not at all, so callers need to test only the field. The
// empty result covers a null object, an unknown or non-component type, a missing or non-float
// field, and an object without such a component.
FloatTarget FindFloat(GameObject* go, const AnimationTrack& track) {
    const TypeInfo* type = TypeRegistry::Get().FindByName(track.component);
    if (!go || !type || type->kind != TypeKind::Component) return {};
    const FieldInfo* field = type->FindField(track.field);
    if (!field || field->access->KindName() != "float") return {};
    // The first component that converts wins; a second one of the same type is not driven.
    for (const auto& c : go->Components())
        if (void* obj = type->fromComponent ? type->fromComponent(c.get()) : nullptr) return {field, obj};
    return {};
}

// Looked up anew on each call, so no pointer to a child is kept from frame to frame. Callers must
// handle null.
GameObject* TrackTarget(GameObject* self, const AnimationTrack& track) {
    return track.path.empty() ? self : self->Find(track.path);
}

}  // namespace

// Among clips of the same name the first one wins, here and in everything that looks clips up by
// name.
int Animation::Find(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the clips vector, so it must not be kept across changes to that vector.
const AnimationClip* Animation::GetClip(std::string_view name) const {
    int i = Find(name);
    return i < 0 ? nullptr : &clips[static_cast<size_t>(i)];
}

// Replacing keeps the index, so a clip that is playing carries on at its present time with the new
// data. Appending may move the whole vector and invalidate pointers to clips.
void Animation::AddClip(AnimationClip clip) {
    int i = Find(clip.name);
    if (i >= 0) clips[static_cast<size_t>(i)] = std::move(clip);
    else clips.push_back(std::move(clip));
}

// The upper bound is checked too, because clips is public and may have shrunk since Play stored
// the index.
const AnimationClip* Animation::CurrentClip() const {
    return current >= 0 && static_cast<size_t>(current) < clips.size() ? &clips[static_cast<size_t>(current)] : nullptr;
}

std::string Animation::CurrentName() const {
    const AnimationClip* c = CurrentClip();
    return c ? c->name : std::string();
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationClip* c = CurrentClip();
    return playing && c && c->name == name;
}

float Animation::GetNormalizedTime() const {
    const AnimationClip* c = CurrentClip();
    float len = c ? c->Length() : 0.0f;
    return len > 0 ? time / len : 0.0f;
}

// Authoring mistakes are reported once per play rather than every frame.
void Animation::Check(const AnimationClip& clip) const {
    GameObject* self = GetGameObject();
    if (!self) return;
    for (const auto& tr : clip.tracks) {
        GameObject* target = TrackTarget(self, tr);
        // Only a log line results: the clip plays anyway, and Sample passes over the same tracks
        // in silence.
        if (!target) {
            Log("Animation '" + clip.name + "' of " + Description() + ": no object at '" + tr.path + "'");
        } else if (tr.property == AnimatedProperty::Float && !FindFloat(target, tr).field) {
            Log("Animation '" + clip.name + "' of " + Description() + ": no float field '" + tr.field + "' of '" +
                tr.component + "' on '" + target->GetName() + "'");
        }
    }
}

// Restarts the clip even if it is already playing. No pose is applied here; that waits for the
// next Advance or Sample.
bool Animation::Play(std::string_view name) {
    int i = Find(name);
    if (i < 0) {
        Log("Animation state '" + std::string(name) + "' not found on " + Description());
        return false;
    }
    current = i;
    time = 0;
    playing = true;
    fresh = true;
    ++serial;
    Check(clips[static_cast<size_t>(i)]);
    return true;
}

// An empty default name returns false without the log line that an unknown name causes.
bool Animation::Play() { return !defaultClip.empty() && Play(defaultClip); }

// The current clip and time are kept. The serial rises even when nothing is playing, so a handler
// that calls this also cuts off the events still to come in that step.
void Animation::Stop() {
    playing = false;
    ++serial;
}

// Works whether or not the clip is playing. Tracks apply in list order, so of two that drive the
// same value the later one wins.
void Animation::Sample() {
    const AnimationClip* c = CurrentClip();
    GameObject* self = GetGameObject();
    if (!c || !self) return;
    for (const auto& tr : c->tracks) {
        // Evaluate returns zero for an empty list, which would collapse a scale or move the object
        // to its parent's origin.
        if (tr.keys.empty()) continue;
        GameObject* target = TrackTarget(self, tr);
        if (!target) continue;
        Vector3 v = Evaluate(tr.keys, time);
        Transform* t = target->GetTransform();
        switch (tr.property) {
            case AnimatedProperty::LocalPosition: t->SetLocalPosition(v); break;
            case AnimatedProperty::LocalScale: t->SetLocalScale(v); break;
            case AnimatedProperty::LocalEulerAngles: t->SetLocalEulerAngles(v); break;
            case AnimatedProperty::Float:
                if (FloatTarget f = FindFloat(target, tr); f.field) {
                    FieldWriter writer;
                    // The number goes in through the field's own loader, so the untyped object
                    // pointer needs no cast here.
                    f.field->access->Load(f.object, Json(v.x), writer);
                }
                break;
        }
    }
}

void Animation::FireEvents(int clip, float from, float to, unsigned startSerial) {
    GameObject* self = GetGameObject();
    if (!self) return;
    // Handlers may play another clip or add clips: work on a copy, and stop once they take over.
    std::vector<AnimationEvent> events = clips[static_cast<size_t>(clip)].events;
    // Stable, so events at the same time keep their authored order.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    for (const auto& e : events) {
        if (!(e.time > from && e.time <= to)) continue;
        // Gathered first, so that a handler adding a component does not change the list being
        // walked.
        std::vector<Component*> targets;
        for (const auto& c : self->Components()) targets.push_back(c.get());
        for (Component* c : targets) {
            const TypeInfo* type = c->GetTypeInfo();
            const MethodInfo* m = type ? type->FindMethod(e.function) : nullptr;
            void* obj = m ? AsReflected(*type, c) : nullptr;
            if (!obj || c->IsDestroying()) continue;
            CallArg arg;
            // The method's argument kind picks the parameter. A bool is made from the int, so 2
            // arrives as true; other kinds get the default argument.
            switch (m->argKind) {
                case 1: arg = e.intParameter != 0; break;
                case 2: arg = e.intParameter; break;
                case 3: arg = e.floatParameter; break;
                case 4: arg = e.stringParameter; break;
                default: break;
            }
            m->call(obj, arg);
        }
        // Checked after the inner loop: a takeover drops the later events, but the remaining
        // components still receive this one.
        if (serial != startSerial) return;
    }
}

void Animation::Advance(float dt) {
    // Written as a negated comparison so that a NaN step is refused along with negative ones.
    if (!playing || !CurrentClip() || !(dt >= 0)) return;
    const int clip = current;
    const unsigned startSerial = serial;
    const AnimationClip& c = clips[static_cast<size_t>(clip)];
    // Length, loop and speed are read before any handler runs, since a handler may change the
    // clips and leave the reference dangling.
    float len = c.Length();
    bool loop = c.loop;
    float speed = std::isfinite(c.speed) && c.speed > 0 ? c.speed : 0.0f;
    // Events fire strictly after from, so the first step starts at -1 to include those at time 0.
    float from = fresh ? -1.0f : time;
    fresh = false;
    float next = time + dt * speed;

    if (next < len) {
        time = next;
        Sample();
        FireEvents(clip, from, time, startSerial);
        return;
    }
    if (loop && len > 0) {
        // With length 2, a step from 1.9 to 2.2 wraps to 0.2. Events up to 2 fire first, then
        // those from the start up to 0.2, unless a handler took over in between.
        time = std::fmod(next, len);
        Sample();
        FireEvents(clip, from, len, startSerial);
        if (serial == startSerial) FireEvents(clip, -1.0f, time, startSerial);
        return;
    }
    // Reached by clips that do not loop and by those of zero length. Time is pinned to the end so
    // that the last pose is exact.
    time = len;
    Sample();
    FireEvents(clip, from, len, startSerial);
    // Handlers of the last events still see the clip as playing. If one started another clip,
    // clearing the flag would stop that clip.
    if (serial == startSerial) playing = false;
}

// Each enabling restarts the default clip from its beginning.
void Animation::OnEnable() {
    if (playAutomatically && !defaultClip.empty()) Play(defaultClip);
}

void Animation::Update() { Advance(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

}  // namespace Platform
