/*
 * Builds Bullet triangle mesh shapes on worker threads and keeps each result until a collider
 * takes it. start files a future per mesh under the mesh's address and sets workers going on the
 * batch; take removes that future and waits for it. One lock guards the shared list of pending
 * meshes and batches, and the workers never need it. Finished batches and abandoned meshes are
 * cleared on later calls to start or held.
 */
#include "engine/physics/MeshShapesAhead.h"

#include "engine/physics/PhysicsEntry.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace engine::physics {
namespace {

// The shape reads the interface, which reads the indices, so the members are declared in that
// order and destroyed in reverse. When why is set, the rest is empty.
struct Made {
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> interface;
    std::unique_ptr<btCollisionShape> shape;
    const char* why = nullptr;
};

Made make(const TriangleMesh& m) {
    Made out;
    out.why = MeshShapesAhead::problem(m);
    if (out.why) return out;
    out.indices.assign(m.indices.begin(), m.indices.end());
    // Vertices are read in place from the mesh, so it must outlive the shape; only the indices are
    // copied, as ints.
    out.interface = std::make_unique<btTriangleIndexVertexArray>(
        m.triangleCount(), out.indices.data(), 3 * static_cast<int>(sizeof(int)), static_cast<int>(m.vertices.size()),
        const_cast<btScalar*>(&m.vertices[0].x), static_cast<int>(sizeof(glm::vec3)));
    // The search tree is built inside this constructor, which is the slow work moved off the main
    // thread.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.interface.get(), true);
    return out;
}

struct Batch {
    std::vector<std::shared_ptr<const TriangleMesh>> meshes;
    std::vector<std::promise<Made>> promises;
    std::atomic<std::size_t> next{0};
    // Counts finished meshes. next can't serve for this, as it runs ahead of the work and past the
    // end.
    std::atomic<std::size_t> done{0};
    std::vector<std::jthread> workers;  // declared last: joined before the rest goes
};

struct Pending {
    // Holding the mesh keeps its address from being reused by another one while it is a key in
    // pending.
    std::shared_ptr<const TriangleMesh> mesh;
    std::future<Made> made;
};

struct Ahead {
    std::mutex lock;
    std::map<const TriangleMesh*, Pending> pending;
    std::vector<std::unique_ptr<Batch>> batches;

    // Finished batches let their threads go; a mesh nobody took (its scene went first) is let go
    // once its shape is made.
    void sweep() {
        // Call with the lock held. Batches go first because they hold their meshes too, and the
        // use count below could not fall to 1 otherwise. Joining is quick, as no work is left.
        std::erase_if(batches, [](const std::unique_ptr<Batch>& b) { return b->done.load() == b->meshes.size(); });
        std::erase_if(pending, [](const auto& kv) {
            return kv.second.mesh.use_count() == 1 &&
                kv.second.made.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    }
};

Ahead& ahead() {
    static Ahead a;
    return a;
}

}  // namespace

const char* MeshShapesAhead::problem(const TriangleMesh& m) {
    if (m.indices.empty() || m.indices.size() % 3 != 0) return "degenerate mesh (no triangles)";
    if (!m.uvs.empty() && m.uvs.size() != m.vertices.size()) return "uv count differs from vertex count";
    for (const glm::vec3& v : m.vertices) {
        if (!detail::finite(v)) return "degenerate mesh (non-finite vertex)";
    }
    bool anyArea = false;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const std::uint32_t i0 = m.indices[i], i1 = m.indices[i + 1], i2 = m.indices[i + 2];
        if (i0 >= m.vertices.size() || i1 >= m.vertices.size() || i2 >= m.vertices.size()) {
            return "degenerate mesh (index out of range)";
        }
        const glm::vec3 n = glm::cross(m.vertices[i1] - m.vertices[i0], m.vertices[i2] - m.vertices[i0]);
        // n is twice the area in length: legs of 1 cm give 1e-4, squared 1e-8, which passes. One
        // such triangle is enough, but the loop goes on because every index must be checked.
        if (glm::dot(n, n) > 1e-12f) anyArea = true;
    }
    return anyArea ? nullptr : "degenerate mesh (every triangle has zero area)";
}

void MeshShapesAhead::start(std::vector<std::shared_ptr<const TriangleMesh>> meshes) {
    std::erase(meshes, nullptr);
    if (meshes.empty()) return;
    auto batch = std::make_unique<Batch>();
    batch->meshes = std::move(meshes);
    // Sized once before the workers start, since they use the promises in place.
    batch->promises.resize(batch->meshes.size());
    Ahead& a = ahead();
    std::lock_guard<std::mutex> guard(a.lock);
    a.sweep();
    for (std::size_t i = 0; i < batch->meshes.size(); ++i) {
        const auto& m = batch->meshes[i];
        // A mesh handed twice keeps its first shape.
        if (!a.pending.count(m.get())) a.pending[m.get()] = Pending{m, batch->promises[i].get_future()};
    }
    // One core stays with the main thread, which goes on building the scene.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    // With 8 cores and 10 meshes this is 4 workers. An unknown core count reads as 0, becomes 2
    // and gives one.
    const std::size_t count = std::min<std::size_t>({cores - 1, 4, batch->meshes.size()});
    Batch* b = batch.get();
    for (std::size_t w = 0; w < count; ++w) {
        b->workers.emplace_back([b] {
            // fetch_add gives each index to exactly one worker.
            for (std::size_t i = 0; (i = b->next.fetch_add(1)) < b->meshes.size();) {
                b->promises[i].set_value(make(*b->meshes[i]));
                // Counted only after the result is set, so a batch that looks finished has
                // delivered everything. Futures still waiting in pending keep their results when
                // the batch goes.
                b->done.fetch_add(1);
            }
        });
    }
    a.batches.push_back(std::move(batch));
}

std::size_t MeshShapesAhead::held() {
    Ahead& a = ahead();
    std::lock_guard<std::mutex> guard(a.lock);
    a.sweep();
    return a.pending.size();
}

bool MeshShapesAhead::take(detail::Entry& e, const std::shared_ptr<const TriangleMesh>& mesh,
                           std::unique_ptr<btCollisionShape>& shape, const char*& why) {
    Ahead& a = ahead();
    std::future<Made> future;
    {
        std::lock_guard<std::mutex> guard(a.lock);
        auto it = a.pending.find(mesh.get());
        // A shape can be taken once. Another collider with the same mesh gets false, and its shape
        // has to be built elsewhere.
        if (it == a.pending.end() || it->second.mesh != mesh) return false;
        future = std::move(it->second.made);
        a.pending.erase(it);
    }
    // Waits outside the lock, so a slow mesh doesn't hold up other callers.
    Made made = future.get();
    why = made.why;
    if (made.why) return true;
    // Keeps the vertices alive for as long as the entry holds the shape.
    e.mesh = mesh;
    e.meshIndices = std::move(made.indices);  // the buffer Bullet reads moves with the vector
    e.meshInterface = std::move(made.interface);
    shape = std::move(made.shape);
    return true;
}

}  // namespace engine::physics
