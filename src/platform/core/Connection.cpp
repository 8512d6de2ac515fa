/*
 * Resolves connection handles through the current engine's table, which maps each id to a source,
 * the source's key and an owner. Disconnecting erases the entry and then tells the source, while
 * Close only erases. Handles that are stale or used without an engine do nothing.
 */
#include "platform/core/Connection.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Platform {

// The counter is shared by every table and ignores the slot's previous generation. It skips 0 on
// overflow: 4294967295 is followed by 1.
uint32_t ConnectionGenerations::Next(uint32_t) {
    static uint32_t counter = 0;
    if (++counter == 0) counter = 1;
    return counter;
}

bool OwnerAlive(ObjectId owner) {
    if (owner.IsNone()) return true;
    const ObjectTable* objects = ObjectTable::CurrentOrNull();
    return objects && objects->Resolve(owner) != nullptr;
}

GameObject* SceneObjectOf(ObjectId owner) {
    const ObjectTable* objects = owner.IsNone() ? nullptr : ObjectTable::CurrentOrNull();
    Object* o = objects ? objects->Resolve(owner) : nullptr;
    // A null object fails both casts, so a missing owner or table ends in null.
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return c->GetGameObject();
    return nullptr;
}

// ----- the table

ConnectionTable* ConnectionTable::CurrentOrNull() {
    return Engine::HasCurrent() ? &Engine::Current().Connections() : nullptr;
}

Connection ConnectionTable::Open(ConnectionSource* source, uint64_t key, ObjectId owner) {
    return Connection{entries.Insert(Entry{source, key, owner})};
}

void ConnectionTable::Disconnect(Connection c) {
    const Entry* e = entries.Get(c.id);
    if (!e) return;
    // Copied out because the entry is gone after Erase, yet the source still has to be told.
    ConnectionSource* source = e->source;
    const uint64_t key = e->key;
    // Closed before the source hears it, so the source (and anything it runs) reads it as ended.
    entries.Erase(c.id);
    if (source) source->Disconnected(key);
}

void ConnectionTable::Close(Connection c) { entries.Erase(c.id); }

bool ConnectionTable::IsConnected(Connection c) const {
    const Entry* e = entries.Get(c.id);
    // An entry can outlast its owner until its source closes it, so both are checked.
    return e && OwnerAlive(e->owner);
}

void ConnectionTable::AddToRound(Connection c) {
    if (!entries.Contains(c.id)) return;
    // Drop those that ended on their own so the list stays short.
    std::erase_if(round, [this](Connection r) { return !entries.Contains(r.id); });
    round.push_back(c);
}

void ConnectionTable::EndRound() {
    // Take the list first: ending may run code that connects for the next round.
    std::vector<Connection> ending;
    ending.swap(round);
    // If ending the first connection also ends the second, the second's lookup finds no entry and
    // it is skipped.
    for (Connection c : ending) Disconnect(c);
}

// ----- the handle

void Connection::Disconnect() {
    if (id.IsNone()) return;
    if (ConnectionTable* table = ConnectionTable::CurrentOrNull()) table->Disconnect(*this);
    // Clears this handle only; other copies keep the id, which no longer resolves.
    id = {};
}

bool Connection::IsConnected() const {
    const ConnectionTable* table = id.IsNone() ? nullptr : ConnectionTable::CurrentOrNull();
    return table && table->IsConnected(*this);
}

Connection& Connection::AddTo(GameObject* object, EndOn end) {
    if (end == EndOn::Round)
        if (ConnectionTable* table = ConnectionTable::CurrentOrNull()) table->AddToRound(*this);
    if (object) object->Bind(*this, end);
    return *this;
}

}  // namespace Platform
