// What the world keeps between frames instead of working it out again: the world matrices,
// each object's activity in the hierarchy and the lists of components the passes call. Each
// must read exactly as the plain computation does, whatever changed in between.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"

using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::World;

namespace {

// The world matrix made from scratch: the parent's, times this object's local placement.
Matrix4x4 FreshWorld(const Transform& t) {
  // Multiplies from the root down, as in (root * mid) * leaf. Float products depend on their
  // grouping and the results are compared bit for bit, so this order matters.
  Matrix4x4 local = Matrix4x4::TRS(t.localPosition, t.localRotation, t.localScale);
  return t.parent() ? FreshWorld(*t.parent()) * local : local;
}

// Every object and ancestor active, and the object alive.
bool WalkedActive(const GameObject& o) {
  // Starts at the object itself, so its own flag counts as well as its ancestors'. A destroyed
  // object is inactive here even if the flags on its path are all set.
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return o.IsAlive();
}

// root holds mid, mid holds leaf, and other is a second root to move things under. The pointers
// are plain ones into the world and are good only until it frees the objects.
struct Tree {
  GameObject* root;
  GameObject* mid;
  GameObject* leaf;
  GameObject* other;
  std::vector<GameObject*> all() const { return {root, mid, leaf, other}; }
};

Tree MakeTree(World& w) {
  Tree t;
  t.root = w.CreateObject("root");
  t.mid = w.CreateObject("mid", t.root);
  t.leaf = w.CreateObject("leaf", t.mid);
  t.other = w.CreateObject("other");
  // Offsets, turns and uneven scales are mixed so that a matrix product taken in the wrong order,
  // or one that misses a level, gives a different result.
  t.root->transform().localPosition = {3, -2, 1};
  t.root->transform().localRotation = Quaternion::Euler(0, 0, 30);
  t.mid->transform().localPosition = {1, 0.5f, 0};
  t.mid->transform().localScale = {2, 3, 1};
  t.leaf->transform().localPosition = {-0.25f, 4, 0.5f};
  t.leaf->transform().localRotation = Quaternion::Euler(10, 0, -45);
  t.other->transform().localPosition = {-7, 1, 0};
  t.other->transform().localScale = {0.5f, 0.5f, 1};
  return t;
}

void ExpectSameBits(const Matrix4x4& a, const Matrix4x4& b, const std::string& what) {
  // Compares bytes rather than values: 0 and -0 count as different, and a NaN matches a NaN of the
  // same pattern, neither of which holds for ==.
  EXPECT_EQ(std::memcmp(a.m.data(), b.m.data(), sizeof(float) * 16), 0) << what;
}

void ExpectAsFresh(const Tree& t, const std::string& step) {
  for (GameObject* o : t.all()) {
    const Transform& tr = o->transform();
    // Reading the matrices here also gives the world the chance to keep them. A call made before a
    // change therefore sets up the old results that the change must make stale.
    ExpectSameBits(tr.localToWorldMatrix(), FreshWorld(tr), step + ": " + o->name());
    ExpectSameBits(tr.worldToLocalMatrix(), FreshWorld(tr).Inverse(),
                   step + ": inverse of " + o->name());
    const Vector3 p = tr.position();
    // The expected position is the parent's matrix applied to the local position; for a root it is
    // the local position itself, with no matrix arithmetic that could alter its bits.
    const Vector3 q = tr.parent() ? FreshWorld(*tr.parent()).MultiplyPoint3x4(tr.localPosition)
                                  : tr.localPosition;
    EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0) << step << ": position of " << o->name();
  }
}

}  // namespace

TEST(FrameCache, WorldMatricesFollowEveryChange) {
  struct Case {
    const char* name;
    std::function<void(World&, const Tree&)> change;
  };
  const Case cases[] = {
      {"moving an ancestor",
       [](World&, const Tree& t) { t.root->transform().localPosition.x = 9; }},
      {"turning the middle",
       [](World&, const Tree& t) {
         t.mid->transform().localRotation = Quaternion::Euler(0, 0, 5);
       }},
      {"scaling through a reference",
       [](World&, const Tree& t) {
         // The write goes through a plain reference to the field, so no Transform method is called
         // that could mark the kept matrix as out of date.
         Vector3& s = t.mid->transform().localScale;
         s.y = 0.75f;
       }},
      {"zero turning negative",
       [](World&, const Tree& t) {
         t.leaf->transform().localPosition = {0, 0, 0};
         // Reads the matrix while x is +0, so a result for that value can be kept. The next line
         // changes only the sign, which a comparison with == would take for no change.
         t.leaf->transform().localToWorldMatrix();
         t.leaf->transform().localPosition.x = -0.0f;
       }},
      {"not a number and back",
       [](World&, const Tree& t) {
         t.root->transform().localScale.x = std::nanf("");
         // Lets the NaN reach the leaf's matrix before the scale returns to 1. NaN is unequal even
         // to itself, and none of it may remain in the results afterwards.
         t.leaf->transform().localToWorldMatrix();
         t.root->transform().localScale.x = 1;
       }},
      {"reparenting, world placement kept",
       [](World&, const Tree& t) { t.leaf->transform().SetParent(&t.other->transform(), true); }},
      {"reparenting, local placement kept",
       [](World&, const Tree& t) { t.mid->transform().SetParent(&t.other->transform(), false); }},
      {"to the root", [](World&, const Tree& t) { t.leaf->transform().SetParent(nullptr, false); }},
      {"reparenting then moving the old parent",
       [](World&, const Tree& t) {
         // leaf leaves mid before mid moves, so its matrix must now follow root and take nothing
         // from mid's new position.
         t.leaf->transform().SetParent(&t.root->transform(), false);
         t.mid->transform().localPosition.y = 8;
       }},
      {"deactivating, then moving an ancestor",
       [](World&, const Tree& t) {
         // Being inactive must not stop mid and leaf from following root's later move.
         t.mid->SetActive(false);
         t.root->transform().localPosition.z = -4;
       }},
      {"a destroyed parent",
       [](World& w, const Tree& t) {
         w.Destroy(t.mid);  // leaves root at once; leaf goes with it
       }},
      {"a parent destroyed at once, its old parent moved",
       [](World& w, const Tree& t) {
         // The check after this change still reads mid through its pointer, so the object has to
         // stay readable until the next frame even when destroyed at once.
         w.DestroyImmediate(t.mid);
         t.root->transform().localPosition.x = -1;
       }},
      {"world position set under a moved parent",
       [](World&, const Tree& t) {
         t.root->transform().localPosition.y = 2;
         // The matrices read in the earlier check predate root's move, so turning the world
         // position into a local one needs the parent's matrix worked out anew.
         t.leaf->transform().SetPosition({1, 1, 1});
       }},
  };
  for (const Case& c : cases) {
    World w;
    Tree t = MakeTree(w);
    ExpectAsFresh(t, std::string(c.name) + " (before)");
    c.change(w, t);
    ExpectAsFresh(t, c.name);
    // And once more after a frame, unless it frees what was destroyed.
    bool all_alive = true;
    // Asked before the frame runs, because RunFrame may free destroyed objects and their pointers
    // could not be followed after it.
    for (GameObject* o : t.all()) all_alive = all_alive && o->IsAlive();
    w.RunFrame(0.1f);
    if (all_alive) ExpectAsFresh(t, std::string(c.name) + " (next frame)");
  }
}

// Deeper than one walk up the tree takes: the matrices still follow a move near the root.
TEST(FrameCache, DeepChainsFollowAMoveNearTheRoot) {
  World w;
  // Each object is the child of the one before, so chain[39] has 39 ancestors. Index 10, for
  // example, sits at x = 5 and is turned by 70 degrees.
  std::vector<GameObject*> chain{w.CreateObject("0")};
  for (int i = 1; i < 40; ++i) {
    chain.push_back(w.CreateObject(std::to_string(i), chain.back()));
    chain.back()->transform().localPosition = {0.5f * static_cast<float>(i), 1, 0};
    chain.back()->transform().localRotation = Quaternion::Euler(0, 0, 7.0f * static_cast<float>(i));
  }
  const Transform& leaf = chain.back()->transform();
  ExpectSameBits(leaf.localToWorldMatrix(), FreshWorld(leaf), "before");
  // The changes add up from one pass to the next. chain[30] lies below 1, 20 and 23 but above 38,
  // so the last change must reach the leaf and leave the middle as it was.
  for (int at : {1, 20, 23, 38}) {
    chain[at]->transform().localScale.x += 0.25f;
    ExpectSameBits(leaf.localToWorldMatrix(), FreshWorld(leaf), "moved " + std::to_string(at));
    ExpectSameBits(chain[30]->transform().localToWorldMatrix(), FreshWorld(chain[30]->transform()),
                   "middle, moved " + std::to_string(at));
  }
}

TEST(FrameCache, ActivityInTheHierarchyMatchesTheWalk) {
  struct Case {
    const char* name;
    std::function<void(World&, const Tree&)> change;
  };
  const Case cases[] = {
      {"ancestor hidden", [](World&, const Tree& t) { t.root->SetActive(false); }},
      {"ancestor hidden and shown",
       [](World&, const Tree& t) {
         t.root->SetActive(false);
         t.root->SetActive(true);
       }},
      {"inner and outer hidden, outer shown",
       [](World&, const Tree& t) {
         // mid keeps its own flag off, so showing root again must bring back root alone and leave
         // both mid and leaf inactive.
         t.mid->SetActive(false);
         t.root->SetActive(false);
         t.root->SetActive(true);
       }},
      {"moved under a hidden object",
       [](World&, const Tree& t) {
         t.other->SetActive(false);
         t.mid->transform().SetParent(&t.other->transform());
       }},
      {"moved out from under a hidden object",
       [](World&, const Tree& t) {
         t.root->SetActive(false);
         t.leaf->transform().SetParent(&t.other->transform());
       }},
      {"hidden subtree moved to the root",
       [](World&, const Tree& t) {
         t.root->SetActive(false);
         // mid's own flag was never cleared; it was inactive only through root. Once it is a root
         // itself, mid and leaf must count as active.
         t.mid->transform().SetParent(nullptr);
       }},
      {"a destroyed parent", [](World& w, const Tree& t) { w.Destroy(t.mid); }},
      {"a hidden parent destroyed at once",
       [](World& w, const Tree& t) {
         t.mid->SetActive(false);
         w.DestroyImmediate(t.mid);
       }},
      {"made under a hidden parent",
       [](World& w, const Tree& t) {
         t.leaf->SetActive(false);
         // The new object is not in Tree, so the loop over leaf's children below is what checks
         // it. Its parent is hidden, so it must be inactive from the start.
         w.CreateObject("late", t.leaf);
       }},
  };
  for (const Case& c : cases) {
    World w;
    Tree t = MakeTree(w);
    c.change(w, t);
    for (GameObject* o : t.all())
      EXPECT_EQ(o->activeInHierarchy(), WalkedActive(*o)) << c.name << ": " << o->name();
    for (Transform* late : t.leaf->transform().children())
      EXPECT_EQ(late->gameObject().activeInHierarchy(), WalkedActive(late->gameObject()))
          << c.name << ": late";
  }
}

namespace {

using Journal = std::vector<std::string>;

// Writes its Start, Update and OnGUI into the journal; an Update may carry one action to do.
class Scripted : public engine::Component {
 public:
  Scripted(Journal* j, std::string tag) : j_(j), tag_(std::move(tag)) {}
  void Start() override {
    j_->push_back(tag_ + ".Start");
    if (auto f = std::exchange(on_start, nullptr)) f();
  }
  void Update() override {
    j_->push_back(tag_ + ".Update");
    // The action is taken out of the member before it runs, so it happens once and the next frame
    // is undisturbed. It may also set a new action without destroying the one that is running.
    if (auto f = std::exchange(on_update, nullptr)) f();
  }
  void OnGUI() override { j_->push_back(tag_ + ".OnGUI"); }
  std::function<void()> on_start, on_update;

 private:
  // Not owned: the journal must outlive each callback that writes to it.
  Journal* j_;
  std::string tag_;
};

// Only a Start: its Update and OnGUI are the defaults.
class StartOnly : public engine::Component {
 public:
  StartOnly(Journal* j, std::string tag) : j_(j), tag_(std::move(tag)) {}
  void Start() override { j_->push_back(tag_ + ".Start"); }

 private:
  Journal* j_;
  std::string tag_;
};

struct Scene {
  Journal j;
  std::vector<GameObject*> objs;  // a, b, c, d: roots; e under d
  std::vector<Scripted*> comps;   // one per object, same order
};

void Build(World& w, Scene& s) {
  const char* names[] = {"a", "b", "c", "d", "e"};
  for (int i = 0; i < 5; ++i) {
    // The fifth object, e, goes under d, which the fourth pass has already stored at index 3.
    // Components are added in the same loop, so their creation order is a to e as well.
    GameObject* o = w.CreateObject(names[i], i == 4 ? s.objs[3] : nullptr);
    s.objs.push_back(o);
    s.comps.push_back(o->AddComponent<Scripted>(&s.j, names[i]));
  }
}

}  // namespace

// The calls of the frames after a change made from a callback, as a walk over every
// component in creation order testing each as it is reached would make them.
TEST(FrameCache, PassesCallInCreationOrderWhateverCallbacksChange) {
  struct Case {
    const char* name;
    // Run before frame 2 (after frame 1, which starts everything).
    std::function<void(World&, Scene&)> arrange;
    // The full journal expected from each frame. Actions run once, so frame 3 shows the lasting
    // effect of the change.
    Journal frame2, frame3;
  };
  const Case cases[] = {
      {"a later component enabled from an Update is updated in that pass",
       [](World&, Scene& s) {
         s.comps[3]->SetEnabled(false);
         // d comes after b in creation order, so the pass has yet to reach it when b enables it,
         // and d.Update appears in frame 2.
         s.comps[1]->on_update = [&s] { s.comps[3]->SetEnabled(true); };
       },
       {"a.Update", "b.Update", "c.Update", "d.Update", "e.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI",
        "d.OnGUI", "e.OnGUI"},
       {"a.Update", "b.Update", "c.Update", "d.Update", "e.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI",
        "d.OnGUI", "e.OnGUI"}},
      {"an earlier component enabled from an Update waits for the next frame",
       [](World&, Scene& s) {
         s.comps[0]->SetEnabled(false);
         // The pass is already beyond a when c enables it, so a.Update is missing from frame 2.
         // The OnGUI calls come after the updates, so a.OnGUI is there in the same frame.
         s.comps[2]->on_update = [&s] { s.comps[0]->SetEnabled(true); };
       },
       {"b.Update", "c.Update", "d.Update", "e.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI", "d.OnGUI",
        "e.OnGUI"},
       {"a.Update", "b.Update", "c.Update", "d.Update", "e.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI",
        "d.OnGUI", "e.OnGUI"}},
      {"later components disabled and destroyed from an Update are skipped",
       [](World& w, Scene& s) {
         s.comps[0]->on_update = [&w, &s] {
           // Two ways of dropping out, disabling and destroying, must both take effect before the
           // pass reaches b and c, and must hold for OnGUI too.
           s.comps[1]->SetEnabled(false);
           w.Destroy(s.comps[2]);
         };
       },
       {"a.Update", "d.Update", "e.Update", "a.OnGUI", "d.OnGUI", "e.OnGUI"},
       {"a.Update", "d.Update", "e.Update", "a.OnGUI", "d.OnGUI", "e.OnGUI"}},
      {"a hidden object shown from an Update: its started component updates in that pass",
       [](World&, Scene& s) {
         s.objs[3]->SetActive(false);
         // Showing d also brings back its child e. Both started in frame 1, so they update at once
         // and no second Start is written.
         s.comps[0]->on_update = [&s] { s.objs[3]->SetActive(true); };
       },
       {"a.Update", "b.Update", "c.Update", "d.Update", "e.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI",
        "d.OnGUI", "e.OnGUI"},
       {"a.Update", "b.Update", "c.Update", "d.Update", "e.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI",
        "d.OnGUI", "e.OnGUI"}},
      {"an ancestor hidden from an Update stops its subtree in that pass",
       [](World&, Scene& s) { s.comps[1]->on_update = [&s] { s.objs[3]->SetActive(false); }; },
       {"a.Update", "b.Update", "c.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI"},
       {"a.Update", "b.Update", "c.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI"}},
      {"a component added from an Update starts next frame; one with no Update only starts",
       [](World&, Scene& s) {
         s.comps[2]->on_update = [&s] {
           // Frame 2's starts are over by now, so a2 gets neither Update nor OnGUI until it has
           // started in frame 3. It sits on object a yet runs after e, since the order is by
           // creation and not by object.
           s.comps.push_back(s.objs[0]->AddComponent<Scripted>(&s.j, "a2"));
           s.objs[1]->AddComponent<StartOnly>(&s.j, "b2");
         };
       },
       {"a.Update", "b.Update", "c.Update", "d.Update", "e.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI",
        "d.OnGUI", "e.OnGUI"},
       {"a2.Start", "b2.Start", "a.Update", "b.Update", "c.Update", "d.Update", "e.Update",
        "a2.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI", "d.OnGUI", "e.OnGUI", "a2.OnGUI"}},
      {"a component added from a Start starts in that same pass",
       [](World&, Scene& s) {
         s.objs[1]->SetActive(false);
         // b is left on a visible object but disabled, so the action in e2's Start can enable it.
         // It started in frame 1, so frame 2 gives it an Update without a Start.
         s.comps[1]->SetEnabled(false);
         s.objs[1]->SetActive(true);
         s.comps.push_back(s.objs[4]->AddComponent<Scripted>(&s.j, "e2"));
         s.comps.back()->on_start = [&s] {
           // c2 joins while the starts are being made and is picked up at the end of them, after
           // e2. Both then update in frame 2, in the order they were made.
           s.comps.push_back(s.objs[2]->AddComponent<Scripted>(&s.j, "c2"));
           s.comps[1]->SetEnabled(true);
         };
       },
       {"e2.Start", "c2.Start", "a.Update", "b.Update", "c.Update", "d.Update", "e.Update",
        "e2.Update", "c2.Update", "a.OnGUI", "b.OnGUI", "c.OnGUI", "d.OnGUI", "e.OnGUI", "e2.OnGUI",
        "c2.OnGUI"},
       {"a.Update", "b.Update", "c.Update", "d.Update", "e.Update", "e2.Update", "c2.Update",
        "a.OnGUI", "b.OnGUI", "c.OnGUI", "d.OnGUI", "e.OnGUI", "e2.OnGUI", "c2.OnGUI"}},
      {"an object destroyed from an Update, one made in its place",
       [](World& w, Scene& s) {
         s.comps[0]->on_update = [&w, &s] {
           w.Destroy(s.objs[1]);
           // n does not inherit b's place: it starts in frame 3 and its calls come last, after
           // e's.
           GameObject* n = w.CreateObject("n");
           s.comps.push_back(n->AddComponent<Scripted>(&s.j, "n"));
         };
       },
       {"a.Update", "c.Update", "d.Update", "e.Update", "a.OnGUI", "c.OnGUI", "d.OnGUI", "e.OnGUI"},
       {"n.Start", "a.Update", "c.Update", "d.Update", "e.Update", "n.Update", "a.OnGUI", "c.OnGUI",
        "d.OnGUI", "e.OnGUI", "n.OnGUI"}},
  };
  for (const Case& c : cases) {
    World w;
    // Declared after the world, so the journal dies first. That works because these components
    // write only from Start, Update and OnGUI, and not while the world is being torn down.
    Scene s;
    Build(w, s);
    w.RunFrame(0.1f);
    // Drops the Start, Update and OnGUI lines of frame 1, so frame 2 is compared on its own.
    s.j.clear();
    c.arrange(w, s);
    w.RunFrame(0.1f);
    EXPECT_EQ(s.j, c.frame2) << c.name << " (frame 2)";
    s.j.clear();
    w.RunFrame(0.1f);
    EXPECT_EQ(s.j, c.frame3) << c.name << " (frame 3)";
  }
}
