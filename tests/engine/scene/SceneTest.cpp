/*
 * Pins down the order in which a scene calls its components, by having test components write
 * strings into a vector owned by the fixture and comparing the whole vector after each step.
 * take() empties that journal as it returns it, so an expectation covers only what happened since
 * the last take; setup noise is drained by a take whose result is dropped. Other tests check
 * handles, lookups by name, tag, path and type, transforms and asset creation through their return
 * values.
 */
#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::Engine;
using engine::Object;
using engine::Scene;

// Records every callback as "name:callback" into a shared journal.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onFixedUpdate() override { note("fixed"); }
    void onUpdate() override {
        note("update");
        if (onUpdateHook) onUpdateHook(*this);
    }
    void onLateUpdate() override { note("late"); }
    void onGui() override { note("gui"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onApplicationPause(bool p) override { note(p ? "pause" : "resume"); }
    // Lets a test act from the middle of the update pass. It runs after the update note, so
    // whatever it triggers is journalled behind this component's own "update".
    std::function<void(Recorder&)> onUpdateHook;

private:
    void note(const char* what) { m_journal->push_back(m_name + ":" + what); }
    std::vector<std::string>* m_journal;
    std::string m_name;
};

struct SceneFixture : testing::Test {
    std::vector<std::string> journal;  // outlives the engine: teardown still writes to it
    Engine eng;
    // Loads an empty scene on first use. No other scene is running then, so the load completes
    // inside the call and the dereference below has a scene to return.
    Scene& scene() {
        if (!eng.scene()) {
            eng.scenes().add("t", [](Scene&) {});
            eng.scenes().load("t");
        }
        return *eng.scene();
    }
    // One frame with exactly one physics step.
    void frame() { eng.frame(0.02); }
    // Moves the entries out and leaves an empty vector in the same place, so the pointers the
    // recorders hold to the journal stay good.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
};

TEST_F(SceneFixture, CallbacksRunInFrameOrder) {
    Object& o = scene().createObject("a");
    o.addComponent<Recorder>(&journal, "a");
    EXPECT_EQ(take(), (std::vector<std::string>{"a:create", "a:enable"}));
    // Start is held back until the first frame, where it comes ahead of the fixed pass. The second
    // frame shows that it comes only once.
    frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late", "a:gui"}));
    frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:fixed", "a:update", "a:late", "a:gui"}));
    eng.applicationPause(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:pause"}));
    o.destroy();
    EXPECT_TRUE(take().empty()) << "destruction is deferred to the end of the frame";
    // An object marked for destruction gets no more passes: this frame brings only the disable and
    // the destroy.
    frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:disable", "a:destroy"}));
    EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(SceneFixture, BatchDefersCallbacksUntilSceneDataIsSet) {
    Recorder* r = nullptr;
    {
        // The guard's lifetime is the batch. Callbacks held back while it lives run when the block
        // closes, object by object: create and enable for a, then for b.
        Scene::Batch batch(scene());
        Object& o = scene().createObject("a");
        r = &o.addComponent<Recorder>(&journal, "a");
        scene().createObject("b").addComponent<Recorder>(&journal, "b");
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(take(), (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
    ASSERT_NE(r, nullptr);
}

TEST_F(SceneFixture, ActivationFiresEnableAndDisableOncePerChange) {
    Object& parent = scene().createObject("parent");
    Object& child = scene().createObject("child", &parent);
    // Switched off before the component is added, so even create is held back until the object
    // first becomes active in the hierarchy.
    child.setActive(false);
    child.addComponent<Recorder>(&journal, "c");
    EXPECT_TRUE(take().empty()) << "an inactive object's component is not created yet";
    parent.setActive(false);
    // The child's own flag is now on, but an object counts as active only if its parents are too,
    // so the callbacks wait for the parent.
    child.setActive(true);
    EXPECT_TRUE(take().empty()) << "still inactive in the hierarchy";
    parent.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"c:create", "c:enable"}));
    // Setting a flag to the value it already has fires nothing; the doubled calls further down
    // check the same for switching off and for the component's own flag.
    parent.setActive(true);
    EXPECT_TRUE(take().empty());
    parent.setActive(false);
    parent.setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"c:disable"}));
    frame();
    EXPECT_TRUE(take().empty()) << "no frame callbacks while inactive";
    // Create is not repeated on the way back, but start is still due: the component was switched
    // off again before it saw a frame.
    parent.setActive(true);
    frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"c:enable", "c:start", "c:fixed", "c:update", "c:late", "c:gui"}));
    auto* rec = child.getComponent<Recorder>();
    rec->setEnabled(false);
    rec->setEnabled(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"c:disable"}));
}

TEST_F(SceneFixture, DestroyAndDisableFromInsideCallbacksAreSafe) {
    Object& a = scene().createObject("a");
    Object& b = scene().createObject("b");
    Object& c = scene().createObject("c");
    auto& ra = a.addComponent<Recorder>(&journal, "a");
    b.addComponent<Recorder>(&journal, "b");
    auto& rc = c.addComponent<Recorder>(&journal, "c");
    frame();
    take();
    // a destroys b (later in the order) and itself, and disables c, all during its update.
    ra.onUpdateHook = [&](Recorder& self) {
        b.destroy();
        self.object().destroy();
        rc.setEnabled(false);
        b.destroy();  // twice is a no-op
    };
    frame();
    // Disabling acts at once, so c:disable falls inside a's update, while both destructions wait
    // for the end of the frame. The update pass then skips b, which is dying, and c, which is
    // disabled, and a gets no late or gui call. At the end both objects are disabled, in the order
    // they were marked, before either is destroyed.
    EXPECT_EQ(take(), (std::vector<std::string>{"a:fixed", "b:fixed", "c:fixed", "a:update", "c:disable", "b:disable", "a:disable", "b:destroy", "a:destroy"}));
    EXPECT_EQ(scene().find("a"), nullptr);
    EXPECT_EQ(scene().find("b"), nullptr);
    // Object c remains: only its component was disabled.
    EXPECT_EQ(scene().objectCount(), 1u);
}

TEST_F(SceneFixture, ObjectCreatedDuringUpdateStartsNextFrame) {
    Object& a = scene().createObject("a");
    auto& ra = a.addComponent<Recorder>(&journal, "a");
    frame();
    take();
    ra.onUpdateHook = [&](Recorder& self) {
        self.onUpdateHook = nullptr;
        self.scene().createObject("n").addComponent<Recorder>(&journal, "n");
    };
    frame();
    // The new component is created and enabled on the spot, inside a's update, but gets no late or
    // gui call in this frame because it has not started.
    EXPECT_EQ(take(), (std::vector<std::string>{"a:fixed", "a:update", "n:create", "n:enable", "a:late", "a:gui"}));
    frame();
    // Start runs before the fixed pass of the whole scene, so n:start stands even ahead of
    // a:fixed.
    EXPECT_EQ(take(), (std::vector<std::string>{"n:start", "a:fixed", "n:fixed", "a:update", "n:update", "a:late", "n:late", "a:gui", "n:gui"}));
}

// Uses one pass only: the others must leave it out without leaving out the pass it uses.
class LateOnly : public Component {
public:
    explicit LateOnly(std::vector<std::string>* journal) : m_journal(journal) {}
    void onLateUpdate() override { m_journal->push_back("l:late"); }

private:
    std::vector<std::string>* m_journal;
};

TEST_F(SceneFixture, PassesLeaveOutWhatHasNothingToDoAndKeepCreationOrder) {
    // Overrides no callback at all, so it must cause no entry and upset no other component's turn.
    scene().createObject("plain").addComponent<Component>();
    scene().createObject("l").addComponent<LateOnly>(&journal);
    Object& a = scene().createObject("a");
    a.addComponent<Recorder>(&journal, "a");
    frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:create", "a:enable", "a:start", "a:fixed", "a:update", "l:late", "a:late", "a:gui"}));
    // Components that come later join each pass in creation order; one destroyed leaves it.
    Object& b = scene().createObject("b");
    b.addComponent<Recorder>(&journal, "b");
    scene().createObject("m").addComponent<LateOnly>(&journal);
    frame();
    // Both LateOnly components write the same text. The first l:late comes from object l, created
    // before a; the second comes from m, created after b.
    EXPECT_EQ(take(), (std::vector<std::string>{"b:create", "b:enable", "b:start", "a:fixed", "b:fixed", "a:update", "b:update", "l:late", "a:late", "b:late", "l:late", "a:gui", "b:gui"}));
    a.destroy();
    frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"b:fixed", "b:update", "l:late", "b:late", "l:late", "b:gui", "a:disable", "a:destroy"}));
    // One more frame after the destruction shows that a has left each pass and the rest kept their
    // order.
    frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"b:fixed", "b:update", "l:late", "b:late", "l:late", "b:gui"}));
}

TEST_F(SceneFixture, DestroyingAParentDestroysItsSubtreeAndHandlesGoNull) {
    Object& root = scene().createObject("root");
    Object& kid = scene().createObject("kid", &root);
    Object& grandkid = scene().createObject("grandkid", &kid);
    grandkid.addComponent<Recorder>(&journal, "g");
    // A handle watches its target without keeping it alive: it tests true until the target is
    // really destroyed, then false.
    engine::Handle<Object> hk = kid.handle();
    engine::Handle<Recorder> hr = grandkid.getComponent<Recorder>()->handle<Recorder>();
    kid.destroy();
    // The grandchild already goes with its parent. Asking for it again must not bring a second
    // disable or destroy, which the journal at the end confirms.
    grandkid.destroy();
    EXPECT_TRUE(hk) << "alive until the end of the frame";
    frame();
    EXPECT_FALSE(hk);
    EXPECT_FALSE(hr);
    // The dead child is also taken out of its parent's list, so root keeps no pointer to it.
    EXPECT_TRUE(root.children().empty());
    EXPECT_EQ(scene().objectCount(), 1u);
    EXPECT_EQ(take(), (std::vector<std::string>{"g:create", "g:enable", "g:disable", "g:destroy"}));
}

TEST_F(SceneFixture, FindsByNamePathAndTypeAndIgnoresInactiveOrDying) {
    Object& all = scene().createObject("AllControl");
    Object& steer = scene().createObject("SteerPad", &all);
    scene().createObject("RightPad", &all).setTag("Pad");
    steer.addComponent<Recorder>(&journal, "s");
    EXPECT_EQ(scene().find("AllControl/SteerPad"), &steer);
    EXPECT_EQ(scene().find("SteerPad"), &steer) << "a bare name finds an object at any depth";
    EXPECT_EQ(all.findDescendant("SteerPad"), &steer);
    EXPECT_EQ(scene().find("AllControl/Nope"), nullptr);
    EXPECT_EQ(scene().findWithTag("Pad")->name(), "RightPad");
    EXPECT_EQ(scene().findObjectOfType<Recorder>(), steer.getComponent<Recorder>());
    all.setActive(false);
    // The pad's own flag is still on; its inactive parent is enough to hide it from the plain
    // lookup.
    EXPECT_EQ(scene().find("AllControl/SteerPad"), nullptr);
    EXPECT_EQ(scene().findIncludingInactive("AllControl/SteerPad"), &steer);
    EXPECT_EQ(scene().findObjectOfType<Recorder>(), nullptr);
    all.setActive(true);
    steer.destroy();
    // No frame has run since the destroy, so the object still exists, yet lookups leave it out
    // from the moment it is marked.
    EXPECT_EQ(scene().find("AllControl/SteerPad"), nullptr);
}

// Type lookups are answered from per-type lists: they must follow components that come and go
// after a lookup, and find a type through a second base class.
struct Listener {
    virtual ~Listener() = default;
    virtual int id() const = 0;
};
// Listener is the second base and no Component, so its part of the object lies at another address
// than the Component part. A lookup must convert the pointer properly rather than reinterpret it.
class ListeningRecorder : public Recorder, public Listener {
public:
    ListeningRecorder(std::vector<std::string>* journal, int id) : Recorder(journal, "l"), m_id(id) {}
    int id() const override { return m_id; }

private:
    int m_id;
};

TEST_F(SceneFixture, TypeLookupsFollowComponentsAddedAndDestroyedAfterThem) {
    Object& a = scene().createObject("a");
    a.addComponent<Recorder>(&journal, "a");
    // Asked before any Listener exists, so the empty answer is on record and the list must still
    // take up the two added below.
    EXPECT_EQ(scene().findObjectsOfType<Listener>().size(), 0u);
    EXPECT_EQ(scene().findObjectsOfType<Recorder>().size(), 1u);
    Object& b = scene().createObject("b");
    auto& l1 = b.addComponent<ListeningRecorder>(&journal, 1);
    Object& c = scene().createObject("c");
    c.addComponent<ListeningRecorder>(&journal, 2);
    ASSERT_EQ(scene().findObjectsOfType<Listener>().size(), 2u) << "added after the first lookup";
    // A virtual call through a wrongly adjusted pointer would not reach id(), so the value 1
    // proves the conversion.
    EXPECT_EQ(scene().findObjectsOfType<Listener>()[0]->id(), 1) << "the cast to the second base is right";
    EXPECT_EQ(scene().findObjectOfType<Listener>(), static_cast<Listener*>(&l1));
    // One plain Recorder and two ListeningRecorders.
    EXPECT_EQ(scene().findObjectsOfType<Recorder>().size(), 3u) << "derived types count as their base";
    b.setActive(false);
    // With b inactive the plain lookup passes over its component and lands on the one with id 2;
    // passing true, as below, counts inactive ones as well.
    EXPECT_EQ(scene().findObjectOfType<Listener>()->id(), 2);
    EXPECT_EQ(scene().findObjectsOfType<Listener>(true).size(), 2u);
    c.destroy();
    frame();
    ASSERT_EQ(scene().findObjectsOfType<Listener>(true).size(), 1u) << "gone once destroyed";
    EXPECT_EQ(scene().findObjectsOfType<Listener>(true)[0]->id(), 1);
    EXPECT_EQ(scene().findObjectOfType<Listener>(), nullptr) << "the one left is inactive";
}

TEST_F(SceneFixture, TransformsComposeThroughParents) {
    Object& parent = scene().createObject("p");
    Object& child = scene().createObject("c", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    child.transform().setLocalPosition({0, 0, 2});
    // The local offset (0, 0, 2) turns into (2, 0, 0) and is added to the parent's (10, 0, 0),
    // which gives x = 12 and z = 0.
    glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 12.0f, 1e-4f);  // local +z of a parent turned 90 degrees right is world +x
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    // True keeps the world pose: the child stays at x = 12 and takes over the parent's 90 degrees
    // as its own rotation.
    child.setParent(nullptr, true);
    EXPECT_NEAR(child.transform().position().x, 12.0f, 1e-4f);
    EXPECT_NEAR(child.transform().eulerAngles().y, 90.0f, 1e-3f);
    parent.setParent(&child);
    // The former parent now hangs below the child. Accepting this call would make each the
    // ancestor of the other, and a walk up the parents would never end.
    child.setParent(&parent);  // would make a cycle: refused
    EXPECT_EQ(child.parent(), nullptr);
    // A NaN let in here would spread to the position of each object below this one.
    child.transform().setPosition({std::nanf(""), 0, 0});
    EXPECT_NEAR(child.transform().position().x, 12.0f, 1e-4f) << "a NaN position is refused";
}

TEST_F(SceneFixture, MissingAssetLogsAndReturnsNull) {
    EXPECT_EQ(eng.assets().instantiate(scene(), "car/Car99"), nullptr);
    eng.assets().add("box", [](Scene& s) -> Object& { return s.createObject("box"); });
    // The factory only builds the object and knows no pose, so the (1, 2, 3) checked below was put
    // there by instantiate.
    Object* box = eng.assets().instantiate(scene(), "box", {1, 2, 3}, engine::quat::identity());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform().position(), glm::vec3(1, 2, 3));
}

}  // namespace
