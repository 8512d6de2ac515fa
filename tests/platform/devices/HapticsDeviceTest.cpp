#include "platform/devices/HapticsDevice.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <vector>

namespace {

using Platform::HapticPulse;
using Platform::HapticPulseFromInt;
using Call = Platform::RecordingHapticsDevice::Call;

TEST(HapticPulse, AuthoredIntsMapToKindsAndBadOnesToNone) {
    // Values 0 to 8 are the real kinds. 9 and 10 lie past the end and -1 and the smallest int lie
    // below the start, so a check of one bound alone would not do.
    const std::pair<int, HapticPulse> cases[] = {
        {0, HapticPulse::Selection},   {1, HapticPulse::Success},      {2, HapticPulse::Warning},
        {3, HapticPulse::Failure},     {4, HapticPulse::LightImpact},  {5, HapticPulse::MediumImpact},
        {6, HapticPulse::HeavyImpact}, {7, HapticPulse::RigidImpact},  {8, HapticPulse::SoftImpact},
        {9, HapticPulse::None},        {-1, HapticPulse::None},        {10, HapticPulse::None},
        {std::numeric_limits<int>::min(), HapticPulse::None},
    };
    for (const auto& [value, kind] : cases) EXPECT_EQ(HapticPulseFromInt(value), kind) << value;

    std::set<std::string_view> names;
    // Nine kinds plus None, which 9 gives, make ten names. Two kinds sharing a name would shrink
    // the set.
    for (int i = 0; i <= 9; ++i) names.insert(Platform::HapticPulseName(HapticPulseFromInt(i)));
    EXPECT_EQ(names.size(), 10u) << "every kind has its own name";
}

TEST(NullHapticsDevice, IsUnsupported) {
    Platform::NullHapticsDevice device;
    Platform::IHapticsDevice& asInterface = device;
    EXPECT_FALSE(asInterface.IsSupported());
    // A caller need not ask IsSupported first: both requests must simply return.
    asInterface.Pulse(HapticPulse::HeavyImpact, true);
    asInterface.Vibrate();
}

TEST(RecordingHapticsDevice, RecordsRequestsInOrder) {
    Platform::RecordingHapticsDevice device(false);
    Platform::IHapticsDevice& haptics = device;
    EXPECT_FALSE(haptics.IsSupported());
    device.SetSupported(true);
    EXPECT_TRUE(haptics.IsSupported());
    haptics.Pulse(HapticPulse::Success, true);
    haptics.Vibrate();
    haptics.Pulse(HapticPulse::SoftImpact, false);

    // A vibration has no kind or flag, so its record carries None and false in those places.
    const std::vector<Call> expected{
        {Call::Type::Pulse, HapticPulse::Success, true},
        {Call::Type::Vibrate, HapticPulse::None, false},
        {Call::Type::Pulse, HapticPulse::SoftImpact, false},
    };
    EXPECT_EQ(device.Calls(), expected);
    // Both IsSupported calls above are counted, whichever answer they gave. Clear resets this
    // count along with the calls.
    EXPECT_EQ(device.SupportQueries(), 2);
    device.Clear();
    EXPECT_TRUE(device.Calls().empty());
    EXPECT_EQ(device.SupportQueries(), 0);
}

TEST(RecordingHapticsDevice, KeepsTheLastRequestsAndCountsAll) {
    // The second argument limits how many calls are kept. Of 50 pulses and one vibration, the last
    // pulse and the vibration remain, while the total says 51.
    Platform::RecordingHapticsDevice device(true, 2);
    for (int i = 0; i < 50; ++i) device.Pulse(HapticPulse::LightImpact, false);
    device.Vibrate();
    EXPECT_EQ(device.Calls(), (std::vector<Call>{{Call::Type::Pulse, HapticPulse::LightImpact, false},
                                                 {Call::Type::Vibrate, HapticPulse::None, false}}));
    EXPECT_EQ(device.Calls().Total(), 51u);
    device.Clear();
    EXPECT_EQ(device.Calls().Total(), 0u);
}

}  // namespace
