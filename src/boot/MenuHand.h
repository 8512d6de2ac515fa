#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/math/Rect.h"

namespace Platform {
class GameObject;
class SceneManager;
class UISystem;
}  // namespace Platform

namespace Zo::Boot {

// The buttons that lead on from a result, in the order a player meets them: the win screen's NEXT
// (once the coin shower has paid), the leaderboard's CONTINUE (once it has climbed), the fail
// screen's RESTART.
constexpr std::string_view NextButton = "WinPanel/NextButton";
constexpr std::string_view ContinueButton = "LeaderBoardPanel/ContinueButton";
constexpr std::string_view RestartButton = "FailPanel/RestartButton";
constexpr std::string_view ResultButtons[] = {NextButton, ContinueButton, RestartButton};
// A level the bot gave up on (it ran out of time) shows no result screen: the bot restarts it from
// the settings, as a stuck player would.
constexpr std::string_view SettingsButton = "GamePanel/SettingsButton";
constexpr std::string_view SettingsRestartButton = "SettingsPanel/Card/RestartButton";
constexpr std::string_view GiveUpButtons[] = {SettingsRestartButton, SettingsButton};

// The bot's hand on the screens between levels. It presses a button the way a player does: a
// touch at the middle of the button's screen rectangle, put down on one frame and lifted on the
// next. It only presses a button that has come to rest (the same rectangle for a few frames, so a
// button still scaling in is left alone) and that a touch there would reach: nothing on top of it
// and its panel taking touches. A button it has pressed is not pressed again until it has gone
// from the screen, as a player does not tap twice.
class MenuHand {
public:
    // Frames a button must keep its rectangle before the hand goes for it.
    static constexpr int SettleFrames = 5;

    // Once per frame, before the game steps: lifts the finger put down on the frame before, or
    // presses the first ready button of `paths`. The path pressed on this frame, or empty.
    std::string_view Step(const Platform::SceneManager& scenes, Platform::UISystem& ui,
                          std::span<const std::string_view> paths);
    // A new screen flow (a level came up): forgets what it watched and pressed.
    void Reset();
    bool Holding() const { return holding; }
    // ReachableButton, with the panels the paths start from kept between frames: a panel stays
    // the one found while it is live, active and keeps its name (the panels' names are unique).
    bool Reachable(const Platform::SceneManager& scenes, const Platform::UISystem& ui, std::string_view path,
                   Platform::Rect& screenRect);

private:
    Platform::GameObject* FindCached(const Platform::SceneManager& scenes, std::string_view path);
    // Kept in place, names and all: pressing buttons allocates nothing.
    struct Root {
        std::array<char, 40> name{};
        size_t length = 0;
        Platform::Ref<Platform::GameObject> object;
    };
    std::array<Root, 8> roots;
    size_t rootCount = 0;

    bool holding = false;
    Platform::Vector2 at;
    std::string watched;  // the button settling, and its rectangle
    Platform::Rect watchedRect;
    int settled = 0;
    std::string pressed;  // the last button pressed, until it leaves the screen
};

// A live object by its root's name and the path below it ("WinPanel/NextButton"; a bare name is
// the first live object of that name), or none.
Platform::GameObject* FindByPath(const Platform::SceneManager& scenes, std::string_view path);

// The button at `path` as a touch would find it: active, with a rectangle on the screen, and the
// top-most target at the rectangle's middle (itself or one of its children). False otherwise.
bool ReachableButton(const Platform::SceneManager& scenes, const Platform::UISystem& ui, std::string_view path,
                     Platform::Rect& screenRect);

}  // namespace Zo::Boot
