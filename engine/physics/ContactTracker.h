// Which pairs touch after each step, turned into the scene's callbacks: collision enter for solid
// pairs new this step, trigger enter/stay/exit for pairs with a trigger. Pairs are kept sorted by
// entry id, so the callbacks come in a repeatable order.
#pragma once

#include "engine/base/Handle.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/scene/Collision.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace engine::physics {

class ContactTracker {
public:
    using Entries = std::map<std::uint64_t, std::unique_ptr<detail::Entry>>;

    // After a step: reads the dispatcher's manifolds, then calls the scene back.
    void dispatch(btCollisionDispatcher& dispatcher, const Entries& entries, Scene& scene);

private:
    struct PairKey {
        std::uint64_t a, b;
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    };

    struct Pair {
        detail::Entry* a;
        detail::Entry* b;
        std::vector<const btPersistentManifold*> manifolds;
    };
    struct Enter {
        Object* target;
        Collision collision;
    };
    struct TriggerEvent {
        Handle<Object> target, other;
        int phase;  // 0 enter, 1 stay, 2 exit
    };

    static std::map<PairKey, Pair> touchingPairs(btCollisionDispatcher& dispatcher);
    static void callBack(Scene& scene, const std::vector<Enter>& enters, const std::vector<TriggerEvent>& triggers);
    static Collision makeCollision(const detail::Entry& self, const detail::Entry& other,
                                   const std::vector<const btPersistentManifold*>& ms);

    std::map<PairKey, int> m_touching;  // pairs in contact after the last step; value: 1 trigger pair
};

}  // namespace engine::physics
