#pragma once

namespace Platform {
template <class T>
class TypeBuilder;
}

// One scoring band of a parking spot: a car within both limits is paid this band's score and money.
struct ParkSegment {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<ParkSegment>& t);

    float distance = 0;  // largest distance between the car and the spot
    float angleDif = 0;  // largest angle (degrees) between the car's heading and the spot's
    int score = 0;
    int money = 0;
};
