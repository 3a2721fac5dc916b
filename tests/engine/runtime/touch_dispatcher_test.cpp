// Touch dispatch: menus claim and swallow touches that begin on a visible, enabled item of a
// visible menu, front-most first; every other touch reaches the all-at-once listeners of running
// nodes, front-most first, as one list per event.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/runtime/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "tests/engine/support/engine_test.h"

namespace {

using engine::TouchPhase;
using Events = std::vector<std::string>;

/// A listener that writes "<who>:<phase>:<ids>" for every event it gets.
std::shared_ptr<engine::TouchListener> recordingListener(const std::string& who, Events* events) {
    auto listener = std::make_shared<engine::TouchListener>();
    auto record = [who, events](const char* phase) {
        return [who, events, phase](const std::vector<engine::Touch>& touches) {
            std::string ids;
            for (const auto& t : touches) ids += std::to_string(t.getId());
            events->push_back(who + ":" + phase + ":" + ids);
        };
    };
    listener->onTouchesBegan = record("began");
    listener->onTouchesMoved = record("moved");
    listener->onTouchesEnded = record("ended");
    listener->onTouchesCancelled = record("cancelled");
    return listener;
}

class TouchDispatchTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pictures = std::make_unique<enginetest::PictureFolder>();
        pictures->add("btn.png", 40, 40);
        pictures->add("btn_on.png", 40, 40);
        scene = runScene();
        layer = std::make_shared<engine::Layer>();
        ASSERT_TRUE(layer->init());
        layer->addTouchListener(recordingListener("layer", &events));
        scene->addChild(layer);
        // Item A centred on GL (100, 100) = view (100, 924); item B on GL (300, 100).
        itemA = makeItem("A", 100, 100);
        itemB = makeItem("B", 300, 100);
        menu = engine::Menu::create({itemA, itemB});
        layer->addChild(menu);
    }
    void TearDown() override {
        menu.reset();
        itemA.reset();
        itemB.reset();
        layer.reset();
        scene.reset();
        pictures.reset();
        EngineTest::TearDown();
    }
    std::shared_ptr<engine::ImageMenuItem> makeItem(const std::string& name, float x, float y) {
        auto item = engine::ImageMenuItem::create("btn.png", "btn_on.png", [this, name](engine::Node* sender) {
            fired.push_back(name);
            senders.push_back(sender);
        });
        item->setPosition(x, y);
        return item;
    }
    static constexpr float kViewYOf100 = 1024 - 100;

public:  // the table of cases below arranges these
    std::unique_ptr<enginetest::PictureFolder> pictures;
    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<engine::Layer> layer;
    std::shared_ptr<engine::Menu> menu;
    std::shared_ptr<engine::ImageMenuItem> itemA, itemB;
    Events events;
    std::vector<std::string> fired;
    std::vector<engine::Node*> senders;
};

TEST_F(TouchDispatchTest, ATapOnAnItemFiresItAndNeverReachesTheLayer) {
    tap(100, kViewYOf100);
    EXPECT_EQ(fired, std::vector<std::string>{"A"});
    EXPECT_EQ(senders, std::vector<engine::Node*>{itemA.get()});
    EXPECT_TRUE(events.empty()) << events.front();
    // The item's edge still counts (boxes are inclusive): 40 x 40 centred on (300, 100).
    tap(320, kViewYOf100 + 20);
    EXPECT_EQ(fired, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(events.empty());
}

struct PassCase {
    const char* name;
    std::function<void(TouchDispatchTest&)> arrange;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class TouchPassOnTest : public TouchDispatchTest, public testing::WithParamInterface<PassCase> {};

TEST_P(TouchPassOnTest, TheTouchGoesToTheLayerAndNothingFires) {
    GetParam().arrange(*this);
    tap(100, kViewYOf100);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(events, (Events{"layer:began:0", "layer:ended:0"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchPassOnTest,
    testing::Values(PassCase{"disabledItem", [](TouchDispatchTest& t) { t.itemA->setEnabled(false); }},
                    PassCase{"hiddenItem", [](TouchDispatchTest& t) { t.itemA->setVisible(false); }},
                    PassCase{"hiddenMenu", [](TouchDispatchTest& t) { t.menu->setVisible(false); }},
                    PassCase{"hiddenAncestor", [](TouchDispatchTest& t) { t.layer->setVisible(false); }},
                    PassCase{"menuOffStage", [](TouchDispatchTest& t) { t.menu->removeFromParent(); }},
                    PassCase{"missedTheItem", [](TouchDispatchTest& t) { t.itemA->setPosition(200, 500); }}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST_F(TouchDispatchTest, TheSelectionFollowsTheTouchAndOnlyAnEndInsideFires) {
    touch(TouchPhase::Began, 100, kViewYOf100);
    frames(1);
    EXPECT_TRUE(itemA->isSelected());
    touch(TouchPhase::Moved, 100, 500);  // off every item
    frames(1);
    EXPECT_FALSE(itemA->isSelected());
    touch(TouchPhase::Ended, 100, 500);
    frames(1);
    EXPECT_TRUE(fired.empty()) << "released outside";
    EXPECT_TRUE(events.empty()) << "the claimed touch stays swallowed to its end";

    touch(TouchPhase::Began, 100, kViewYOf100);
    touch(TouchPhase::Moved, 300, kViewYOf100);
    frames(1);
    EXPECT_FALSE(itemA->isSelected());
    EXPECT_TRUE(itemB->isSelected());
    // An end that lands elsewhere without a move before it counts where it lands.
    touch(TouchPhase::Ended, 600, 10);
    frames(1);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(itemB->isSelected());

    touch(TouchPhase::Began, 100, kViewYOf100);
    touch(TouchPhase::Moved, 300, 900);
    touch(TouchPhase::Moved, 100, 930);
    touch(TouchPhase::Ended, 100, 930);
    frames(1);
    EXPECT_EQ(fired, std::vector<std::string>{"A"});
    EXPECT_FALSE(itemA->isSelected());
}

TEST_F(TouchDispatchTest, ACancelledPressFiresNothing) {
    touch(TouchPhase::Began, 100, kViewYOf100);
    touch(TouchPhase::Cancelled, 100, kViewYOf100);
    frames(1);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(itemA->isSelected());
    EXPECT_TRUE(events.empty());
}

TEST_F(TouchDispatchTest, OnlyTheClaimedTouchIsTakenFromTheListenersLists) {
    engine::TouchEvent began{TouchPhase::Began, {engine::Touch(0, {100, kViewYOf100}), engine::Touch(1, {500, 500})}};
    controller().getTouchDispatcher().queueEvent(began);
    engine::TouchEvent moved{TouchPhase::Moved, {engine::Touch(0, {101, kViewYOf100}), engine::Touch(1, {510, 500})}};
    controller().getTouchDispatcher().queueEvent(moved);
    engine::TouchEvent onlyClaimed{TouchPhase::Moved, {engine::Touch(0, {102, kViewYOf100})}};
    controller().getTouchDispatcher().queueEvent(onlyClaimed);
    engine::TouchEvent ended{TouchPhase::Ended, {engine::Touch(0, {102, kViewYOf100}), engine::Touch(1, {510, 500})}};
    controller().getTouchDispatcher().queueEvent(ended);
    frames(1);
    // An event whose every touch was claimed reaches no listener at all.
    EXPECT_EQ(events, (Events{"layer:began:1", "layer:moved:1", "layer:ended:1"}));
    EXPECT_EQ(fired, std::vector<std::string>{"A"});

    // Once the claimed touch has ended, its id is free again.
    touch(TouchPhase::Moved, 500, 500, 0);
    frames(1);
    EXPECT_EQ(events.back(), "layer:moved:0");
}

TEST_F(TouchDispatchTest, TheFrontMostMenuAndItemClaimFirst) {
    // A second menu with an item on top of A, added later: it is in front.
    auto cover = makeItem("cover", 100, 100);
    auto front = engine::Menu::create({cover});
    layer->addChild(front);
    tap(100, kViewYOf100);
    EXPECT_EQ(fired, std::vector<std::string>{"cover"});

    front->setLocalZOrder(-1);  // now behind the first menu
    tap(100, kViewYOf100);
    EXPECT_EQ(fired, (std::vector<std::string>{"cover", "A"}));

    // Within one menu the later item is in front.
    auto overlap = makeItem("overlap", 110, 100);
    menu->addChild(overlap);
    tap(105, kViewYOf100);
    EXPECT_EQ(fired.back(), "overlap");
}

TEST_F(TouchDispatchTest, ListenersHearFrontMostNodeFirstAndOnlyWhileRunning) {
    auto top = std::make_shared<engine::Layer>();
    ASSERT_TRUE(top->init());
    top->addTouchListener(recordingListener("top", &events));
    scene->addChild(top);
    auto offStage = std::make_shared<engine::Layer>();
    offStage->addTouchListener(recordingListener("offStage", &events));

    tap(500, 500);
    EXPECT_EQ(events, (Events{"top:began:0", "layer:began:0", "top:ended:0", "layer:ended:0"}));

    events.clear();
    top->setLocalZOrder(-1);
    touch(TouchPhase::Began, 500, 500);
    frames(1);
    EXPECT_EQ(events, (Events{"layer:began:0", "top:began:0"}));
}

TEST_F(TouchDispatchTest, HandlersMayChangeTheTreeWhileTouchesAreDelivered) {
    // The front layer's handler removes the layer behind and itself; nothing is skipped or repeated
    // for those still there, and nothing dangles.
    auto top = std::make_shared<engine::Layer>();
    ASSERT_TRUE(top->init());
    auto listener = std::make_shared<engine::TouchListener>();
    engine::Layer* topRaw = top.get();
    listener->onTouchesBegan = [&, topRaw](const std::vector<engine::Touch>&) {
        events.push_back("top");
        layer->removeFromParent();
        topRaw->removeFromParent();
    };
    top->addTouchListener(listener);
    scene->addChild(top);
    top.reset();
    touch(TouchPhase::Began, 500, 500);
    touch(TouchPhase::Ended, 500, 500);
    frames(1);
    EXPECT_EQ(events, Events{"top"});

    // A menu callback that removes its own menu.
    scene->addChild(layer);
    auto selfRemoving = engine::ImageMenuItem::create("btn.png", "btn_on.png", [](engine::Node* sender) {
        sender->getParent()->removeFromParent();
        sender->setTag(3);  // the item is still alive here
    });
    selfRemoving->setPosition(600, 600);
    auto ownMenu = engine::Menu::create({selfRemoving});
    layer->addChild(ownMenu);
    ownMenu.reset();
    std::weak_ptr<engine::ImageMenuItem> watch = selfRemoving;
    selfRemoving.reset();
    tap(600, 1024 - 600);
    EXPECT_TRUE(watch.expired());
}

}  // namespace

TEST_F(TouchDispatchTest, ATouchThatBeginsAgainWithoutAnEndDoesNotWedgeTheMenu) {
    // The platform lost an end (a window that lost focus mid-press): the same id begins again.
    touch(TouchPhase::Began, 100, kViewYOf100);
    frames(1);
    ASSERT_TRUE(itemA->isSelected());
    touch(TouchPhase::Began, 300, kViewYOf100);
    frames(1);
    EXPECT_FALSE(itemA->isSelected()) << "the lost press is let go";
    EXPECT_TRUE(itemB->isSelected()) << "the new press is claimed";
    touch(TouchPhase::Ended, 300, kViewYOf100);
    frames(1);
    EXPECT_EQ(fired, std::vector<std::string>{"B"});
    tap(100, kViewYOf100);
    EXPECT_EQ(fired, (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(TouchDispatchTest, APressOutlivesItsSceneWithoutFiringOrLeakingIntoTheNextOne) {
    touch(TouchPhase::Began, 100, kViewYOf100);
    frames(1);
    ASSERT_TRUE(itemA->isSelected());

    // The next screen has its own item on the same spot and a listener of its own.
    auto next = engine::Scene::create();
    auto nextLayer = std::make_shared<engine::Layer>();
    ASSERT_TRUE(nextLayer->init());
    Events nextEvents;
    nextLayer->addTouchListener(recordingListener("next", &nextEvents));
    next->addChild(nextLayer);
    nextLayer->addChild(engine::Menu::create({makeItem("nextA", 100, 100)}));
    controller().replaceScene(next);
    std::weak_ptr<engine::Menu> oldMenu = menu;
    menu.reset();
    itemA.reset();
    itemB.reset();
    layer.reset();
    scene.reset();
    frames(1);
    ASSERT_TRUE(oldMenu.expired()) << "the old screen is gone with its pressed menu";

    // The rest of the old press: swallowed to its end, firing nothing in either screen.
    touch(TouchPhase::Moved, 101, kViewYOf100);
    touch(TouchPhase::Ended, 101, kViewYOf100);
    frames(1);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(nextEvents.empty()) << nextEvents.front();

    tap(100, kViewYOf100);
    EXPECT_EQ(fired, std::vector<std::string>{"nextA"});
}
