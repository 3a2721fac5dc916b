// The overlays over the desktop game take the player's input: the message box's OK click answers
// it and never reaches the game, any other press while it shows is swallowed too, a touch the
// game began before it came up still ends in the game; the advert placeholder closes on a press;
// Enter, Space and Escape answer the message box, Escape closes the advert; closing the window
// quits. SDL events built by hand go into the front end's input, in a scaled window.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/desktop/desktop_input.h"
#include "platform/desktop/modal_overlays.h"
#include "platform/desktop/overlay_message_box.h"
#include "tests/platform/desktop/desktop_input_support.h"

namespace {

using desktoptest::GameTouch;
using engine::TouchPhase;

constexpr const char* kTitle = "Image Saved SUccessfully";
constexpr const char* kText = "Image Saved In SD Card";

class OverlayInputTest : public platform_test::CleanEngineTest {
protected:
    void SetUp() override {
        CleanEngineTest::SetUp();
        game = std::make_unique<desktoptest::GameProbe>();
        overlays = std::make_unique<platform::ModalOverlays>(box, view.device);
        input = std::make_unique<platform::DesktopInput>(view.device, *overlays);
        input->setWindow(0, view.window);
    }
    void TearDown() override {
        game.reset();
        CleanEngineTest::TearDown();
    }
    void send(const SDL_Event& e) { input->handle(e, now); }
    void press(engine::Vec2 p) { send(desktoptest::mouseButton(true, view.windowX(p.x), view.windowY(p.y))); }
    void moveTo(engine::Vec2 p) { send(desktoptest::mouseMotion(view.windowX(p.x), view.windowY(p.y))); }
    void release(engine::Vec2 p) { send(desktoptest::mouseButton(false, view.windowX(p.x), view.windowY(p.y))); }
    void click(engine::Vec2 p) {
        press(p);
        release(p);
    }
    /// Device points on the message box on screen: OK's centre, a point of the box beside OK, a
    /// point of the dimmed game outside the box.
    engine::Vec2 okCentre() {
        const auto& ok = overlays->message().okButton;
        return {ok.x + ok.width / 2.0f, ok.y + ok.height / 2.0f};
    }
    engine::Vec2 boxBesideOk() {
        const auto& box = overlays->message().box;
        return {box.x + 10.0f, box.y + 10.0f};
    }
    static engine::Vec2 dimmedGame() { return {60, 80}; }
    std::string gameGot() { return desktoptest::describe(game->touches()); }

    // The 1536 x 2048 device in a window that scales it and bars it left and right.
    desktoptest::WindowView view{{1536, 2048}, {1100, 1152}};
    double now = 100.0;
    platform::OverlayMessageBox box;
    std::unique_ptr<platform::ModalOverlays> overlays;
    std::unique_ptr<platform::DesktopInput> input;
    std::unique_ptr<desktoptest::GameProbe> game;
};

TEST_F(OverlayInputTest, anOkClickAnswersTheMessageAndNeverReachesTheGame) {
    box.show(kTitle, kText);
    ASSERT_TRUE(overlays->messageShowing());
    const engine::Vec2 ok = okCentre();
    // OK lies over the game's middle, where a game button could be.
    ASSERT_TRUE(ok.x > 0 && ok.x < 1536 && ok.y > 0 && ok.y < 2048);
    click(ok);
    EXPECT_FALSE(overlays->messageShowing());
    EXPECT_EQ(gameGot(), "nothing\n");

    // With the box gone, the same click is the game's.
    click(ok);
    ASSERT_EQ(game->touches().size(), 2u) << gameGot();
    EXPECT_EQ(game->touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(game->touches()[1].phase, TouchPhase::Ended);
}

TEST_F(OverlayInputTest, whileTheMessageShowsEveryPressIsSwallowedAndOnlyAnOkClickAnswersIt) {
    enum Where { Ok, OkLeftEdge, BesideOk, Dimmed };
    const struct {
        const char* name;
        Where pressed, released;
        bool answers;
    } cases[] = {
        {"clickOnOk", Ok, Ok, true},
        {"pressedOnOkDraggedAcrossItReleasedOnOk", OkLeftEdge, Ok, true},
        {"pressedOnOkReleasedOffIt", Ok, BesideOk, false},
        {"pressedOffOkReleasedOnIt", Dimmed, Ok, false},
        {"clickInTheBoxBesideOk", BesideOk, BesideOk, false},
        {"clickOnTheDimmedGame", Dimmed, Dimmed, false},
    };
    for (const auto& c : cases) {
        box.show(kTitle, kText);
        auto at = [this](Where w) -> engine::Vec2 {
            const auto& ok = overlays->message().okButton;
            switch (w) {
                case Ok: return okCentre();
                case OkLeftEdge: return {ok.x + 4.0f, ok.y + 4.0f};
                case BesideOk: return boxBesideOk();
                case Dimmed: return dimmedGame();
            }
            return {};
        };
        press(at(c.pressed));
        moveTo(at(c.released));
        release(at(c.released));
        EXPECT_EQ(overlays->messageShowing(), !c.answers) << c.name;
        EXPECT_EQ(gameGot(), "nothing\n") << c.name;
        while (box.hasMessage()) box.dismiss();
    }
}

TEST_F(OverlayInputTest, aTouchTheGameBeganBeforeTheMessageCameEndsInTheGame) {
    // A spa stroke under way when the message comes up: the game must see it end, or its tool
    // would stay pressed.
    const engine::Vec2 a{500, 700}, b{600, 800}, c{700, 900};
    press(a);
    box.show(kTitle, kText);
    moveTo(b);
    release(c);
    EXPECT_TRUE(overlays->messageShowing());
    const auto& got = game->touches();
    ASSERT_EQ(got.size(), 3u) << gameGot();
    EXPECT_EQ(got[0].phase, TouchPhase::Began);
    EXPECT_EQ(got[1].phase, TouchPhase::Moved);
    EXPECT_EQ(got[2].phase, TouchPhase::Ended);
    EXPECT_NEAR(got[2].at.x, c.x, view.tolerance());
    EXPECT_NEAR(got[2].at.y, c.y, view.tolerance());

    click(okCentre());
    EXPECT_FALSE(overlays->messageShowing());
    EXPECT_EQ(game->touches().size(), 3u) << gameGot();
}

TEST_F(OverlayInputTest, queuedMessagesAreAnsweredOneAtATime) {
    box.show(kTitle, kText);
    box.show("Second", "Another message");
    click(okCentre());
    ASSERT_TRUE(overlays->messageShowing());
    EXPECT_EQ(box.current().first, "Second");
    // OK held down while a key answers the message it was pressed on: its release does not
    // answer the next one as well.
    box.show("Third", "One more");
    press(okCentre());
    send(desktoptest::keyDown(SDLK_RETURN));
    EXPECT_EQ(box.current().first, "Third");
    release(okCentre());
    EXPECT_EQ(box.current().first, "Third");
    click(okCentre());
    EXPECT_FALSE(overlays->messageShowing());
    EXPECT_EQ(gameGot(), "nothing\n");
}

TEST_F(OverlayInputTest, theAdvertClosesOnAPressThatTheGameNeverGets) {
    overlays->showAdvert(now);
    now += 1.0;
    press({768, 1024});
    EXPECT_FALSE(overlays->advertShowing(now));
    release({768, 1024});
    EXPECT_EQ(gameGot(), "nothing\n");

    // Left alone, it goes by itself after its time, and presses are the game's again.
    overlays->showAdvert(now);
    now += platform::kAdvertSeconds + 0.01;
    EXPECT_FALSE(overlays->advertShowing(now));
    click({768, 1024});
    EXPECT_EQ(game->touches().size(), 2u) << gameGot();
}

TEST_F(OverlayInputTest, overTheAdvertTheMessageBoxIsTheOnePressed) {
    // The message box is drawn above the advert: a click on its OK answers it at once.
    overlays->showAdvert(now);
    box.show(kTitle, kText);
    const engine::Vec2 ok = okCentre();
    click(ok);
    EXPECT_FALSE(overlays->messageShowing());
    EXPECT_TRUE(overlays->advertShowing(now));
    EXPECT_TRUE(overlays->message().picture.empty());
    click(ok);
    EXPECT_FALSE(overlays->advertShowing(now));
    EXPECT_EQ(gameGot(), "nothing\n");
}

TEST_F(OverlayInputTest, keysAnswerTheMessageOrCloseTheAdvert) {
    const struct {
        const char* name;
        SDL_Keycode key;
        bool repeat, message, advert;
        bool answersMessage, closesAdvert;
    } cases[] = {
        {"enter", SDLK_RETURN, false, true, false, true, false},
        {"keypadEnter", SDLK_KP_ENTER, false, true, false, true, false},
        {"space", SDLK_SPACE, false, true, false, true, false},
        {"escape", SDLK_ESCAPE, false, true, false, true, false},
        {"otherKey", SDLK_a, false, true, false, false, false},
        {"heldEnterRepeating", SDLK_RETURN, true, true, false, false, false},
        {"escapeOnTheAdvert", SDLK_ESCAPE, false, false, true, false, true},
        {"enterOnTheAdvert", SDLK_RETURN, false, false, true, false, false},
        {"escapeOnBothAnswersTheTopOne", SDLK_ESCAPE, false, true, true, true, false},
    };
    for (const auto& c : cases) {
        if (c.message) box.show(kTitle, kText);
        if (c.advert) overlays->showAdvert(now);
        send(desktoptest::keyDown(c.key, c.repeat));
        EXPECT_EQ(c.message && !overlays->messageShowing(), c.answersMessage) << c.name;
        EXPECT_EQ(c.advert && !overlays->advertShowing(now), c.closesAdvert) << c.name;
        while (box.hasMessage()) box.dismiss();
        now += platform::kAdvertSeconds + 1;
    }
    EXPECT_FALSE(input->quitRequested());
}

TEST_F(OverlayInputTest, closingTheWindowOrEndingTheSessionQuits) {
    const struct {
        const char* name;
        SDL_Event event;
        bool quits;
    } cases[] = {
        {"windowClosed", desktoptest::windowEvent(SDL_WINDOWEVENT_CLOSE), true},
        {"sessionEnds", [] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             return e;
         }(), true},
        {"windowHidden", desktoptest::windowEvent(SDL_WINDOWEVENT_HIDDEN), false},
        {"escapeWithNothingUp", desktoptest::keyDown(SDLK_ESCAPE), false},
    };
    for (const auto& c : cases) {
        platform::DesktopInput fresh(view.device, *overlays);
        fresh.handle(c.event, now);
        EXPECT_EQ(fresh.quitRequested(), c.quits) << c.name;
    }
}

}  // namespace
