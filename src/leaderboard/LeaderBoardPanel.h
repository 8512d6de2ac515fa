#pragma once
#include "menus/PanelManager.h"
#include "platform/core/Ref.h"

namespace Platform {
class GameObject;
}

namespace Zo::LeaderBoard {

class LeaderBoardManager;

// The leaderboard screen after a won level. Every appearance shows the board for the current
// total, so a total that grew since the last showing plays the climb.
class LeaderBoardPanel : public Managers::Menu::PanelManager {
public:
    static void Reflect(Platform::TypeBuilder<LeaderBoardPanel>& t);

    // The fade in, the continue button, then the board climbs to the total.
    void Appear(const Managers::Events::EventArgs* eventArgs) override;
    // The same without the continue button: a board to look at, for authored controls.
    void JustAppear();
    // The continue button: the board fades out and the next level loads through the loading screen.
    void Continue();

    Platform::Ref<LeaderBoardManager> LBManager;
    Platform::Ref<Platform::GameObject> btnOkey;

private:
    void ShowNewScore();
};

}  // namespace Zo::LeaderBoard
