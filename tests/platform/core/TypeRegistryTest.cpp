// Registration order does not matter: a type may come before its base, and the registry it
// gives is the one the base-first order gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/support/FakeLoadContext.h"
#include "platform/support/RegistryListing.h"

using namespace Platform;

namespace {

// The root of the small type family used below. The field and the method described here must reach
// derived types through their declared bases, while honks is left out of the description and only
// shows that a call arrived at the right object.
class TrVehicle : public Component {
public:
    float mass = 1;
    int honks = 0;
    void Honk() { ++honks; }
    static void Reflect(TypeBuilder<TrVehicle>& t) {
        t.Field("mass", &TrVehicle::mass);
        t.Method("Honk", &TrVehicle::Honk);
    }
};

// Something before the vehicle in memory, so reaching the base's fields needs a real cast.
struct TrCargo {
    virtual ~TrCargo() = default;
    double load[3] = {0, 0, 0};
};

// The vehicle part does not start where the car does, because the cargo base comes first. Only
// TrVehicle is declared as a base to the registry; it is told nothing of the cargo.
class TrCar : public TrCargo, public TrVehicle {
public:
    int seats = 4;
    static void Reflect(TypeBuilder<TrCar>& t) { t.Base<TrVehicle>().Field("seats", &TrCar::seats); }
};

// Two steps away from the vehicle, so mass and Honk have to come through the car.
class TrRacer : public TrCar {
public:
    float boost = 0;
    static void Reflect(TypeBuilder<TrRacer>& t) { t.Base<TrCar>().Field("boost", &TrRacer::boost); }
};

// A kind of vehicle for typed references, with a "mass" of its own instead of the base's.
class TrGhost : public TrVehicle {
public:
    float ghostMass = 0;
    static void Reflect(TypeBuilder<TrGhost>& t) { t.BaseWithoutFields<TrVehicle>().Field("mass", &TrGhost::ghostMass); }
};

using Registration = std::function<void()>;
// The position in this array is the number the tests use for a type: 0 vehicle, 1 car, 2 racer, 3
// ghost. Registration waits until an entry is called, so the same four can be replayed into one
// scoped registry after another.
const std::array<Registration, 4> kTypes = {
    [] { RegisterComponent<TrVehicle>("Tests.Registry.Vehicle"); },
    [] { RegisterComponent<TrCar>("Tests.Registry.Car"); },
    [] { RegisterComponent<TrRacer>("Tests.Registry.Racer"); },
    [] { RegisterComponent<TrGhost>("Tests.Registry.Ghost"); },
};

// Registers the four types in the given order into a registry of its own and returns the result as
// text, which outlives that registry and can be compared. No type may still be waiting once all
// four are in.
std::string ListingAfter(const std::array<int, 4>& order) {
    ScopedTypeRegistry fresh;
    for (int i : order) kTypes[static_cast<size_t>(i)]();
    EXPECT_TRUE(TypeRegistry::Get().WaitingTypes().empty());
    return RegistryTest::Listing(TypeRegistry::Get());
}

TEST(TypeRegistryTest, EveryOrderOfRegistrationGivesTheBaseFirstRegistry) {
    const std::string baseFirst = ListingAfter({0, 1, 2, 3});
    // Inherited fields come first, from the furthest base down: mass, seats, boost. Honk is listed
    // for the racer though only the vehicle declares it.
    EXPECT_NE(baseFirst.find("Tests.Registry.Racer kind 0 base Tests.Registry.Car made\n"
                             "  field mass: float\n  field seats: int\n  field boost: float\n  method Honk/0\n"),
              std::string::npos)
        << baseFirst;
    // The ghost lists one mass, its own, and no Honk, as the next type follows straight after the
    // field. It still names the vehicle as its base.
    EXPECT_NE(baseFirst.find("Tests.Registry.Ghost kind 0 base Tests.Registry.Vehicle made\n  field mass: float\n"
                             "Tests.Registry.Racer"),
              std::string::npos)
        << baseFirst;
    std::array<int, 4> order = {0, 1, 2, 3};
    // next_permutation has to start from the sorted order to reach them all. It goes through the
    // other 23 of the 24 orders and returns false when it wraps back to the first.
    while (std::next_permutation(order.begin(), order.end())) {
        SCOPED_TRACE(testing::PrintToString(order));
        EXPECT_EQ(ListingAfter(order), baseFirst);
    }
}

TEST(TypeRegistryTest, ATypeRegisteredBeforeItsBasesReadsAndCallsThemThroughTheRightObject) {
    ScopedTypeRegistry fresh;
    kTypes[2]();  // racer, then car, then vehicle: the furthest first
    kTypes[1]();
    kTypes[0]();
    Engine engine;
    GameObject* go = GameObject::Create("Racer");
    auto* racer = go->AddComponent<TrRacer>();
    FakeLoadContext ctx;
    // One flat object sets fields from three levels of the hierarchy, each of which must land in
    // its own part of the racer.
    ctx.Load(*racer, R"({"mass": 3.5, "seats": 2, "boost": 1.5})");
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_FLOAT_EQ(racer->mass, 3.5f);
    EXPECT_EQ(racer->seats, 2);
    EXPECT_FLOAT_EQ(racer->boost, 1.5f);
    EXPECT_EQ(racer->load[0], 0.0);  // the cargo in front of the vehicle is untouched

    const TypeInfo* t = racer->GetTypeInfo();
    ASSERT_NE(t, nullptr);
    const MethodInfo* honk = t->FindMethod("Honk");
    ASSERT_NE(honk, nullptr);
    // Honk works on the vehicle part, which lies behind the cargo. The racer's pointer therefore
    // goes through AsReflected and is not handed over as a raw address.
    honk->call(AsReflected(*t, racer), CallArg{});
    EXPECT_EQ(racer->honks, 1);
    EXPECT_TRUE(t->IsA(*TypeRegistry::Get().Find(typeid(TrVehicle))));
}

TEST(TypeRegistryTest, TypesWaitForAMissingBaseAndSayWhichTheyAre) {
    ScopedTypeRegistry fresh;
    kTypes[2]();
    kTypes[1]();
    kTypes[3]();
    // The racer's direct base is registered, yet it waits too, because that base is itself waiting
    // for the vehicle. The names come sorted, not in the order of registration, which was racer,
    // car, ghost.
    EXPECT_EQ(TypeRegistry::Get().WaitingTypes(),
              (std::vector<std::string>{"Tests.Registry.Car", "Tests.Registry.Ghost", "Tests.Registry.Racer"}));
    // A waiting type can already be found, but does not yet have the fields of its bases. The
    // pointer is used again after the vehicle arrives, so completion has to fill in this same
    // object.
    const TypeInfo* racer = TypeRegistry::Get().Find(typeid(TrRacer));
    ASSERT_NE(racer, nullptr);
    EXPECT_FALSE(racer->IsComplete());
    EXPECT_EQ(racer->FindField("mass"), nullptr);
    try {
        TypeRegistry::Get().RequireComplete();
        // Reached only if RequireComplete did not throw.
        ADD_FAILURE() << "a registry with waiting types passed";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Tests.Registry.Car, Tests.Registry.Ghost, Tests.Registry.Racer"),
                  std::string::npos)
            << e.what();
    }

    // The one missing base completes the whole chain: car and ghost directly, and the racer
    // through the car.
    kTypes[0]();
    EXPECT_TRUE(TypeRegistry::Get().WaitingTypes().empty());
    EXPECT_NO_THROW(TypeRegistry::Get().RequireComplete());
    EXPECT_NE(racer->FindField("mass"), nullptr);
}

TEST(TypeRegistryTest, AScopedRegistryLeavesTheProcessRegistryAsItWas) {
    // This goes into the registry of the process, so there is something the scoped one must hide
    // and then leave unchanged.
    RegisterComponent<TrVehicle>("Tests.Registry.Vehicle");
    const TypeRegistry* process = &TypeRegistry::Get();
    const std::string before = RegistryTest::Listing(*process);
    {
        ScopedTypeRegistry fresh;
        EXPECT_NE(&TypeRegistry::Get(), process);
        // A scoped registry does not look through to the outer one, so the vehicle has to be
        // registered again inside it.
        EXPECT_EQ(TypeRegistry::Get().Find(typeid(TrVehicle)), nullptr);
        kTypes[1]();
        kTypes[0]();
    }
    EXPECT_EQ(&TypeRegistry::Get(), process);
    // The car was registered only inside the scope and must have gone with it.
    EXPECT_EQ(TypeRegistry::Get().Find(typeid(TrCar)), nullptr);
    EXPECT_EQ(RegistryTest::Listing(*process), before);
}

}  // namespace
