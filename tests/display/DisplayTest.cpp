// Real pixels: the OpenGL backend on the machine's own driver (Mesa's software one on a machine
// without a graphics card), in an SDL window on a virtual X server. ctest runs this program under
// xvfb-run, so it needs no display of its own.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "boot/GameHost.h"
#include "boot/PlayerBot.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/managers/MainManager.h"
#include "leaderboard/LeaderBoardManager.h"
#include "leaderboard/LeaderBoardPanel.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/Panels.h"
#include "input/DragInput.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/support/TempDir.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/window/Window.h"
#include "core/events/EventRunner.h"
#include "shop/CarShopShowroom.h"
#include "shop/ShopPanel.h"

using namespace Platform;

namespace {

// What the player bot would read off the screen now.
Zo::Boot::BotView LookOnce(const Platform::SceneManager& scenes) {
    Zo::Boot::ScreenReader reader;
    reader.Find(scenes);
    return reader.Look();
}

constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Rgb {
    int r, g, b;
};
Rgb Pixel(const Picture& p, int x, int y) {
    const std::uint32_t v = p.At(x, y);
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF)};
}
int Byte(float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

// A window (hidden: nothing needs to see it), the GL backend on it and the interface font.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        std::string error;
        window = Window::Open({240, 320, "Last Spot test", true}, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(font.Load(FontFile, error)) << error;
        backend = CreateGlRenderBackend(&font, error);
        ASSERT_TRUE(backend) << error;
    }
    void TearDown() override {
        backend.reset();
        window.reset();
        Screen::Reset();
    }
    Picture Take() {
        RenderFrame frame;
        builder.Build({&font, {}}, frame);
        Picture picture;
        std::string error;
        EXPECT_TRUE(backend->Capture(frame, picture, error)) << error;
        return picture;
    }

    std::unique_ptr<Window> window;
    Font font;
    std::unique_ptr<IRenderBackend> backend;
    FrameBuilder builder;
};

// A bare engine with the UI system: scenes are built by hand.
struct Stage {
    Stage() {
        auto system = std::make_unique<UISystem>();
        ui = system.get();
        engine.AddSystem(std::move(system));
    }
    Engine engine;
    UISystem* ui = nullptr;
};

TEST_F(DisplayTest, TheSkyRunsFromItsTopColourToItsBottomColour) {
    Stage stage;
    stage.ui->SetScreenSize(200, 300);
    Material sky;
    const Color top{0.2f, 0.45f, 0.9f, 1}, bottom{0.95f, 0.85f, 0.6f, 1};
    sky.SetColor("_TopColor", top);
    sky.SetColor("_BottomColor", bottom);
    auto* go = GameObject::Create("Camera");
    go->AddComponent<Camera>()->background = &sky;
    stage.engine.Step(1.0f / 60);

    const Picture p = Take();
    ASSERT_EQ(p.width, 200);
    ASSERT_EQ(p.height, 300);
    const Rgb high = Pixel(p, 100, 0), low = Pixel(p, 100, 299), middle = Pixel(p, 5, 150);
    EXPECT_NEAR(high.r, Byte(top.r), 3);
    EXPECT_NEAR(high.g, Byte(top.g), 3);
    EXPECT_NEAR(high.b, Byte(top.b), 3);
    EXPECT_NEAR(low.r, Byte(bottom.r), 3);
    EXPECT_NEAR(low.g, Byte(bottom.g), 3);
    EXPECT_NEAR(low.b, Byte(bottom.b), 3);
    EXPECT_NEAR(middle.r, Byte((top.r + bottom.r) / 2), 4);
    EXPECT_NEAR(middle.b, Byte((top.b + bottom.b) / 2), 4);
}

TEST_F(DisplayTest, ALabelsGlyphsAreDrawnInsideItAndNowhereElse) {
    Stage stage;
    stage.ui->SetScreenSize(320, 240);
    RectTransform* canvas = CreateUIObject("Canvas");
    canvas->GetGameObject()->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    // A dark panel over the whole screen, the label on it.
    RectTransform* panel = CreateUIObject("Panel", canvas);
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetSizeDelta({0, 0});
    panel->GetGameObject()->AddComponent<Image>()->color = {0.05f, 0.05f, 0.1f, 1};
    RectTransform* rt = CreateUIObject("Label", canvas);
    rt->SetSizeDelta({260, 80});
    Text* label = rt->GetGameObject()->AddComponent<Text>();
    label->text = "Last Spot";
    label->fontSize = 44;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color::white();
    stage.engine.Step(1.0f / 60);

    const Picture p = Take();
    // The label's rectangle in picture rows (from the top): 30..290 across, 80..160 down.
    int inside = 0, outside = 0, edge = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = Pixel(p, x, y);
            const bool in = x >= 30 && x < 290 && y >= 80 && y < 160;
            if (c.r > 200 && c.g > 200 && c.b > 200) (in ? inside : outside)++;
            if (in && c.r > 60 && c.r < 190) ++edge;  // smoothed outlines
        }
    EXPECT_GT(inside, 600);  // nine glyphs at 44 pixels
    EXPECT_EQ(outside, 0);
    EXPECT_GT(edge, 50);
    // Between the words ("Last" and "Spot") a column of the label stays dark.
    const Rgb background = Pixel(p, 5, 5);
    EXPECT_LT(background.r, 30);

    // Hidden, it draws nothing.
    label->SetEnabled(false);
    stage.engine.Step(1.0f / 60);
    const Picture blank = Take();
    int lit = 0;
    for (int y = 80; y < 160; ++y)
        for (int x = 30; x < 290; ++x) lit += Pixel(blank, x, y).r > 100;
    EXPECT_EQ(lit, 0);
}

// A scene seen from straight above: a grey road, a box standing on it that casts a shadow, and a
// pool of water beside it.
struct GroundScene {
    explicit GroundScene(Stage& stage) {
        stage.ui->SetScreenSize(240, 320);
        auto* eye = GameObject::Create("Camera");
        eye->GetTransform()->SetPosition({0, 20, 0});
        eye->GetTransform()->SetLocalEulerAngles({90, 0, 0});
        camera = eye->AddComponent<Camera>();
        camera->backgroundColor = Color::black();
        const auto box = [](const char* name, Vector3 at, Vector3 size, Color colour) {
            auto* go = GameObject::Create(name);
            go->GetTransform()->SetPosition(at);
            auto* r = go->AddComponent<MeshRenderer>();
            r->size = size;
            r->color = colour;
            return r;
        };
        box("Road", {0, -0.5f, 0}, {30, 1, 30}, Color{0.5f, 0.5f, 0.52f, 1});
        box("Crate", {0, 0.5f, 0}, {2, 1, 2}, Color{0.9f, 0.8f, 0.2f, 1})->castShadows = true;
        water.shader = "Water";
        water.SetMainColor({0.12f, 0.42f, 0.78f, 1});
        box("Pool", {5, 0.05f, 0}, {4, 0.1f, 4}, Color::white())->SetMaterial(&water);
        stage.engine.Step(1.0f / 60);
    }
    // The pixel (x from the left, y from the top) where a world point is seen.
    std::pair<int, int> At(Vector3 world, const Picture& p) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y)};
    }
    Camera* camera = nullptr;
    Material water;
};

int Brightness(Rgb c) { return c.r + c.g + c.b; }

TEST_F(DisplayTest, AShadowDarkensTheRoadBesideWhatStandsOnItAndOnlyThere) {
    Stage stage;
    GroundScene scene(stage);
    const Picture p = Take();
    // Just beyond the crate's edge (on the side the light pushes the shadow to) and far off it.
    const auto [sx, sy] = scene.At({-1.2f, 0, 0}, p);
    const auto [fx, fy] = scene.At({-6, 0, 0}, p);
    const auto [ox, oy] = scene.At({1.2f, 0, -4}, p);
    const Rgb shaded = Pixel(p, sx, sy), bare = Pixel(p, fx, fy), other = Pixel(p, ox, oy);
    EXPECT_LT(Brightness(shaded), Brightness(bare) * 8 / 10)
        << "shaded " << shaded.r << "," << shaded.g << "," << shaded.b << " bare " << bare.r << "," << bare.g << ","
        << bare.b;
    EXPECT_NEAR(Brightness(other), Brightness(bare), 6);  // away from the crate the road is its own grey
    // The crate itself is lit, not shaded by its own patch.
    const auto [cx, cy] = scene.At({0, 1, 0}, p);
    EXPECT_GT(Pixel(p, cx, cy).r, 150);
}

TEST_F(DisplayTest, WaterIsBlueAndMovesWithTime) {
    Stage stage;
    GroundScene scene(stage);
    RenderFrame frame;
    builder.Build({&font, {}}, frame);
    const auto capture = [&](float time) {
        frame.time = time;
        Picture p;
        std::string error;
        EXPECT_TRUE(backend->Capture(frame, p, error)) << error;
        return p;
    };
    const Picture early = capture(0), later = capture(1.3f);
    const auto [wx, wy] = scene.At({5, 0.1f, 0}, early);
    const Rgb c = Pixel(early, wx, wy);
    EXPECT_GT(c.b, c.r + 60);
    EXPECT_GT(c.b, c.g);
    // The ripples move: over a patch of the pool the two pictures differ, the road beside does not.
    const auto difference = [&](int x0, int y0) {
        int sum = 0;
        for (int y = y0 - 10; y <= y0 + 10; ++y)
            for (int x = x0 - 10; x <= x0 + 10; ++x) {
                const Rgb a = Pixel(early, x, y), b = Pixel(later, x, y);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        return sum;
    };
    const auto [rx, ry] = scene.At({-5, 0, 5}, early);
    EXPECT_GT(difference(wx, wy), 441 * 3);  // three levels a pixel on average
    EXPECT_EQ(difference(rx, ry), 0);
}

// The real game: the player's car in its paint where the camera puts it.
TEST_F(DisplayTest, ThePlayersCarIsOnScreenInItsPaintWhereTheCameraShowsIt) {
    Testing::TempDir dir;
    Zo::Boot::GameHost game({dir.Path(), LASTSPOT_SOURCE_DIR "/content"});
    ASSERT_TRUE(game.Start()) << game.Error();
    game.GetEngine().GetSystem<UISystem>()->SetScreenSize(540, 960);
    game.RunFrames(120);
    const Zo::Boot::BotView view = LookOnce(game.GetEngine().Scenes());
    ASSERT_TRUE(view.carOnTrack);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Vector3 screen = camera->WorldToScreenPoint(view.carPosition + Vector3{0, 0.4f, 0});

    RenderFrame frame;
    builder.Build({&font, {}}, frame);
    Picture p;
    std::string error;
    ASSERT_TRUE(backend->Capture(frame, p, error)) << error;
    EXPECT_LE(backend->LastDrawCalls(), 100);
    // Car1Paint is a strong red; the road around is grey, the opponents purple.
    const int cx = static_cast<int>(screen.x), cy = p.height - 1 - static_cast<int>(screen.y);
    int red = 0;
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x) {
            const Rgb c = Pixel(p, x, y);
            red += c.r > 150 && c.g < 80 && c.b < 80;
        }
    EXPECT_GE(red, 40) << "at (" << cx << ", " << cy << ") the picture has " << std::hex << p.At(cx, cy);
    // Far from the car (the top corner) there is no red at all: the paint is the car's.
    EXPECT_LT(Pixel(p, 5, 5).r, Pixel(p, 5, 5).b);
}

// The shop over its showroom, and the podium of the win screen, as the player sees them. With
// LASTSPOT_SHOTS set, the pictures are also written there (tools/screenshots.sh does so).
TEST_F(DisplayTest, TheShopShowsTheCarLookedAtAndTheWinScreenItsPodium) {
    Testing::TempDir dir;
    Zo::Boot::GameHost game({dir.Path(), LASTSPOT_SOURCE_DIR "/content"});
    ASSERT_TRUE(game.Start()) << game.Error();
    auto* ui = game.GetEngine().GetSystem<UISystem>();
    ui->SetScreenSize(540, 960);
    game.RunFrames(90);
    auto* open = game.GetEngine().Scenes().FindObjectOfType<Game::ShopOpenButton>();
    ASSERT_NE(open, nullptr);
    const Rect r = open->GetGameObject()->GetComponent<RectTransform>()->GetScreenRect();
    ui->InjectPointerDown(0, {r.x + r.width / 2, r.y + r.height / 2});
    ui->InjectPointerUp(0, {r.x + r.width / 2, r.y + r.height / 2});
    game.RunFrames(60);
    auto* showroom = Game::CarShopShowroom::OfMainManager();
    ASSERT_NE(showroom, nullptr);
    ASSERT_TRUE(showroom->showRoom->IsActiveSelf());
    Camera* camera = showroom->showRoom->GetTransform()->Find("Camera")->GetGameObject()->GetComponent<Camera>();
    const char* shots = std::getenv("LASTSPOT_SHOTS");

    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(w);
        ui->SetScreenSize(w, h);
        game.RunFrames(1);
        const Picture p = Take();
        if (shots) {
            EXPECT_EQ(WritePng(p, std::string(shots) + "/shop-" + std::to_string(w) + "x" + std::to_string(h) + ".png"), "");
        }
        // The first car, Car1's strong red, stands where the showroom's camera sees it: above the
        // cards, under no button.
        const Vector3 at = camera->WorldToScreenPoint(showroom->cars[0]->GetTransform()->GetPosition());
        const int cx = static_cast<int>(at.x), cy = p.height - 1 - static_cast<int>(at.y);
        EXPECT_GT(at.y, h * 0.6f);
        const int reach = w / 20;
        int red = 0, all = 0;
        for (int y = cy - reach; y <= cy + reach; ++y)
            for (int x = cx - reach; x <= cx + reach; ++x, ++all) {
                const Rgb c = Pixel(p, x, y);
                red += c.r > 150 && c.g < 80 && c.b < 80;
            }
        EXPECT_GT(red, all / 4) << "around (" << cx << ", " << cy << ")";
    }
    ui->SetScreenSize(540, 960);

    // A won level's win screen: the podium comes up with three cars of the level on it.
    game.GetEngine().Scenes().FindObjectOfType<Game::ShopPanel>()->Close();
    game.RunFrames(30);
    Zo::Managers::Events::EventRunner::LevelSuccess();
    game.RunFrames(120);
    ASSERT_TRUE(showroom->PodiumShown());
    EXPECT_EQ(showroom->Winners().size(), 3u);
    const Picture p = Take();
    if (shots) {
        EXPECT_EQ(WritePng(p, std::string(shots) + "/podium.png"), "");
    }
    const Vector3 block = camera->WorldToScreenPoint(
        showroom->podium->GetTransform()->Find("FirstBlock")->GetPosition() - Vector3{0, 0.2f, 0});
    const Rgb c = Pixel(p, static_cast<int>(block.x), p.height - 1 - static_cast<int>(block.y));
    // The podium's light grey, dimmed by the win screen, not the room's purple backdrop.
    EXPECT_NEAR(c.r, c.b, 30) << std::hex << p.At(static_cast<int>(block.x), static_cast<int>(block.y));
    EXPECT_NEAR(c.r, c.g, 30);
}

// The leaderboard after a won level, halfway through its climb: the player's row stands out in
// its own colour over the rival rows scrolling behind it. With LASTSPOT_SHOTS set the picture is
// kept there for the gallery (tools/screenshots.sh).
TEST_F(DisplayTest, TheLeaderBoardMidClimbShowsThePlayersRowOverTheRivals) {
    using namespace Zo::Managers;
    Testing::TempDir dir;
    Zo::Boot::GameHost game({dir.Path(), LASTSPOT_SOURCE_DIR "/content", 1});
    ASSERT_TRUE(game.Start()) << game.Error();
    UISystem* ui = game.GetEngine().GetSystem<UISystem>();
    ui->SetScreenSize(540, 960);
    game.RunFrames(120);
    MainManager* main = MainManager::Instance();
    const Events::IntArgs earned(75);
    main->GetEventManager()->InvokeEvent(Events::EventTypes::EarnScore, &earned);
    Events::EventRunner::LevelSuccess();
    game.RunFrames(180);
    auto* menus = dynamic_cast<MenuManager*>(main->GetMenuManager());
    ASSERT_NE(menus, nullptr);
    auto* win = dynamic_cast<Menu::WinPanel*>(menus->SuccessPanel());
    ASSERT_TRUE(win && win->nextButton);
    const Rect next = win->nextButton->GetGameObject()->GetComponent<RectTransform>()->GetScreenRect();
    const Vector2 at(next.x + next.width / 2, next.y + next.height / 2);
    ui->InjectPointerDown(0, at);
    game.RunFrames(1);
    ui->InjectPointerUp(0, at);
    game.RunFrames(60);  // faded in, a second into the climb
    auto* panel = dynamic_cast<Zo::LeaderBoard::LeaderBoardPanel*>(menus->LeaderBoardPanel());
    ASSERT_NE(panel, nullptr);
    Zo::LeaderBoard::LeaderBoardManager* board = panel->LBManager.Get();
    ASSERT_TRUE(board->IsClimbing());
    ASSERT_NE(board->YouSlot(), nullptr);

    RenderFrame frame;
    builder.Build({&font, {}}, frame);
    Picture p;
    std::string error;
    ASSERT_TRUE(backend->Capture(frame, p, error)) << error;
    ASSERT_EQ(p.width, 540);
    if (const char* shots = std::getenv("LASTSPOT_SHOTS"); shots && *shots) {
        const std::string file = std::string(shots) + "/leaderboard-climb.png";
        EXPECT_EQ(WritePng(p, file), "");
    }
    // Inside each row, clear of its labels: the player's row is orange, a rival's row dark blue.
    const auto sample = [&](const Zo::LeaderBoard::Slot* slot) {
        const Rect r = slot->Rect()->GetScreenRect();
        return Pixel(p, static_cast<int>(r.x + 6), p.height - 1 - static_cast<int>(r.y + r.height / 2));
    };
    const Rgb you = sample(board->YouSlot());
    EXPECT_GT(you.r, 180);
    EXPECT_LT(you.b, 90);
    int rivals = 0;
    for (const auto& row : board->Rows()) {
        const Zo::LeaderBoard::Slot* slot = row.Get();
        if (!slot || slot == board->YouSlot()) continue;
        const Rect r = slot->Rect()->GetScreenRect();
        const Rect mine = board->YouSlot()->Rect()->GetScreenRect();
        if (std::fabs(r.y - mine.y) < 2 * r.height || std::fabs(r.y - mine.y) > 3 * r.height) continue;
        const Rgb c = sample(slot);
        rivals += c.b > c.r;
    }
    EXPECT_GE(rivals, 1) << "no rival row on show near the player's";
}

// A mouse press on the window is the finger: it goes the bot's way, through the UI's pointer
// events to the steering dial, and the car drives.
TEST_F(DisplayTest, TheMouseTurnsTheDialAndDrivesTheCar) {
    Testing::TempDir dir;
    Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    Zo::Boot::GameHost game({dir.Path(), LASTSPOT_SOURCE_DIR "/content"});
    ASSERT_TRUE(game.Start()) << game.Error();
    UISystem* ui = game.GetEngine().GetSystem<UISystem>();
    game.RunFrames(60);
    const auto* dial = game.GetEngine().Scenes().FindObjectOfType<Zo::InputSystem::DragInput>();
    ASSERT_NE(dial, nullptr);
    const Vector3 start = LookOnce(game.GetEngine().Scenes()).carPosition;

    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    const auto push = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(sdl);
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(sdl);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    std::vector<WindowEvent> events;
    const auto deliver = [&] {
        window->Poll(events);
        for (const WindowEvent& e : events) DeliverPointer(*ui, e);
        return events;
    };

    push(SDL_MOUSEBUTTONDOWN, 120, 200);  // window points: x right, y down
    auto got = deliver();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, WindowEvent::Kind::PointerDown);
    EXPECT_EQ(got[0].pointerId, 0);
    // The UI's screen runs up from the bottom.
    EXPECT_FLOAT_EQ(got[0].position.x, 120.0f * window->DrawableWidth() / 240);
    EXPECT_FLOAT_EQ(got[0].position.y, window->DrawableHeight() - 200.0f * window->DrawableHeight() / 320);
    game.RunFrames(1);
    EXPECT_EQ(ui->GetPressedObject(), dial->GetGameObject());
    // The dial keeps the press in its canvas's units.
    const Canvas* canvas = dial->GetGameObject()->GetComponentInParent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_NEAR(dial->GetStartPoint().x * canvas->GetScaleFactor(), got[0].position.x, 0.01f);

    push(SDL_MOUSEMOTION, 150, 200);  // a drag to the right turns the dial
    deliver();
    game.RunFrames(1);
    EXPECT_NE(dial->GetXInput(), 0.0f);
    game.RunFrames(60);  // held: the car drives
    const Vector3 driven = LookOnce(game.GetEngine().Scenes()).carPosition;
    EXPECT_GT((driven - start).Magnitude(), 1.0f);

    push(SDL_MOUSEBUTTONUP, 150, 200);
    deliver();
    game.RunFrames(1);
    EXPECT_FALSE(ui->IsPointerDown());
    // Without the button held, moving the mouse is no finger.
    push(SDL_MOUSEMOTION, 10, 10);
    EXPECT_TRUE(deliver().empty());
}

// The game in its window, as the player starts it: a stop request (the session ending, Ctrl+C)
// ends it as closing the window does, with the progress saved.
TEST(WindowedGame, AStopSignalSavesAndEndsTheGameInItsWindow) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Testing::TempDir data;
        const std::string log = data.File("log.txt");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Straight into the program: nothing of this process's runs in the child.
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            const std::string dir = data.Path() + "/game";
            ::execl(LASTSPOT_EXECUTABLE, LASTSPOT_EXECUTABLE, "--frames", "100000000", "--data-dir", dir.c_str(),
                    "--content", LASTSPOT_SOURCE_DIR "/content", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(data.File("game/prefs.json")) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        std::ifstream in(log);
        std::stringstream said;
        said << in.rdbuf();
        ASSERT_TRUE(WIFEXITED(status)) << said.str();
        EXPECT_EQ(WEXITSTATUS(status), 0) << said.str();
        EXPECT_NE(said.str().find(signal == SIGTERM ? "stopped by SIGTERM" : "stopped by SIGINT"), std::string::npos)
            << said.str();
        EXPECT_TRUE(PrefsStore(data.File("game")).HasKey("LevelList"));
    }
}

}  // namespace
