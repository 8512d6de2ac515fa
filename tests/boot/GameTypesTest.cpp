// Each subsystem registers its own types, and the order the subsystems come in does not matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "audio/AudioGameTypes.h"
#include "boot/GameTypes.h"
#include "camera/CameraTypes.h"
#include "car/CarTypes.h"
#include "core/CoreTypes.h"
#include "extras/ExtrasTypes.h"
#include "input/InputTypes.h"
#include "leaderboard/LeaderboardTypes.h"
#include "menus/MenuTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/support/RegistryListing.h"
#include "shop/ShopTypes.h"
#include "track/DriverTypes.h"
#include "track/RaceTypes.h"
#include "track/TrackTypes.h"

namespace {

// The name serves failure messages only; the function does the registering.
struct Subsystem {
    const char* name;
    void (*registerTypes)();
};
// Must cover the same subsystems as RegisterGameTypes. A new one needs a row here, or both tests
// fail, as its types would be in the full registry and not in the sum of these.
const Subsystem kSubsystems[] = {
    {"platform", Platform::RegisterPlatformTypes}, {"core", Zo::RegisterCoreTypes},
    {"audio", Zo::RegisterAudioGameTypes},         {"input", Zo::RegisterInputTypes},
    {"car", Game::RegisterCarTypes},               {"track", Game::RegisterTrackTypes},
    {"race", Game::RegisterRaceTypes},             {"drivers", Game::RegisterDriverTypes},
    {"camera", Game::RegisterCameraTypes},         {"extras", Game::RegisterExtrasTypes},
    {"leaderboard", Zo::RegisterLeaderboardTypes}, {"menus", Zo::RegisterMenuTypes},
    {"shop", Game::RegisterShopTypes},
};

TEST(GameTypesTest, SubsystemsInAnyOrderGiveTheSameCompleteRegistry) {
    // The listing made by the game's own registration is the reference for every order below.
    std::string expected;
    {
        Platform::ScopedTypeRegistry fresh;
        Zo::Boot::RegisterGameTypes();
        expected = RegistryTest::Listing(Platform::TypeRegistry::Get());
    }
    // Guards against comparing empty listings with each other: a known type must be there, with
    // its base resolved.
    ASSERT_NE(expected.find("PlayerController kind 0 base Game.BaseController"), std::string::npos) << expected;

    std::vector<size_t> order(std::size(kSubsystems));
    std::iota(order.begin(), order.end(), 0);
    // The first order is the exact reverse, shop first and platform last.
    std::vector<std::vector<size_t>> orders = {{order.rbegin(), order.rend()}};
    // The fixed seed repeats the same shuffles from run to run. Ten of them and the reverse make
    // eleven orders.
    std::mt19937 rng(8);
    for (int i = 0; i < 10; ++i) {
        std::shuffle(order.begin(), order.end(), rng);
        orders.push_back(order);
    }
    for (const auto& o : orders) {
        std::string names;
        for (size_t i : o) names += std::string(kSubsystems[i].name) + " ";
        // Puts the order into any failure message, so it can be replayed.
        SCOPED_TRACE(names);
        Platform::ScopedTypeRegistry fresh;
        for (size_t i : o) kSubsystems[i].registerTypes();
        // Checked after the last subsystem, because before that a type may still be waiting for
        // one registered later.
        EXPECT_TRUE(Platform::TypeRegistry::Get().WaitingTypes().empty());
        EXPECT_EQ(RegistryTest::Listing(Platform::TypeRegistry::Get()), expected);
    }
}

TEST(GameTypesTest, NoTypeIsRegisteredByTwoSubsystems) {
    std::map<std::string, std::string> owner;
    size_t registered = 0;
    for (const Subsystem& s : kSubsystems) {
        // A new registry for each round, so All holds this subsystem's types alone.
        Platform::ScopedTypeRegistry fresh;
        s.registerTypes();
        EXPECT_FALSE(Platform::TypeRegistry::Get().All().empty()) << s.name;
        for (const Platform::TypeInfo* t : Platform::TypeRegistry::Get().All()) {
            // An existing entry is kept, so on a clash the message can name both the first owner
            // and the second.
            auto [it, fresh_name] = owner.emplace(t->name, s.name);
            EXPECT_TRUE(fresh_name) << t->name << " is registered by " << it->second << " and " << s.name;
            ++registered;
        }
    }
    Platform::ScopedTypeRegistry whole;
    Zo::Boot::RegisterGameTypes();
    // The sum over the separate registries equals the whole only if no type is missing from either
    // side.
    EXPECT_EQ(Platform::TypeRegistry::Get().All().size(), registered);  // and together they are the game's
}

}  // namespace
