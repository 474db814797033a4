#include "content/world/CityGroundFar.h"

#include "content/city/CityMeshes.h"
#include "content/city/CityTerrain.h"

#include <algorithm>
#include <vector>

namespace content::world {

using city::CityTerrain;
using city::MeshData;

MeshData farGround(const CityTerrain& t, int i0, int j0, int cells, int step) {
    MeshData m;
    m.material = "terrainfar";
    const int last = CityTerrain::kSamples - 1;
    cells = std::min(cells, std::min(last - i0, last - j0));
    step = std::max(1, std::min(step, cells));
    const int q = cells / step;  // coarse quads a side
    if (q < 1) return m;
    const int n = q * step;  // fine cells a side covered
    const auto fside = static_cast<std::size_t>(n + 1);
    auto fine = [&](int i, int j) { return t.height(i0 + i, j0 + j); };
    auto fat = [&](int i, int j) { return static_cast<std::size_t>(j) * fside + static_cast<std::size_t>(i); };
    // The height each fine sample takes; samples on the edge of a merged quad take that edge's
    // straight line, so whatever lies beside it meets it without a crack.
    std::vector<float> h(fside * fside);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) h[fat(i, j)] = fine(i, j);
    // A quad of `size` cells at (i, j), split along a-c like the fine tiles, at offset (di, dj).
    auto flat = [&](int i, int j, int size, int di, int dj) {
        const float u = static_cast<float>(di) / static_cast<float>(size), v = static_cast<float>(dj) / static_cast<float>(size);
        const float a = h[fat(i, j)], b = h[fat(i + size, j)], c = h[fat(i + size, j + size)], d = h[fat(i, j + size)];
        return u >= v ? a + (b - a) * (u - v) + (c - a) * v : a + (d - a) * (v - u) + (c - a) * u;
    };
    // Quads merge from the largest down where they hardly rise over the fine samples they cover
    // (the roads lying on them must stay in front) and sink under them by little. Level by level,
    // a quad's corners are final when it is judged: only larger quads' edges move samples.
    std::vector<int> size(static_cast<std::size_t>(n * n), 0);  // per fine cell: the merged quad's size there
    for (int s = step; s >= 1; s /= 2) {
        for (int j = 0; j + s <= n; j += s) {
            for (int i = 0; i + s <= n; i += s) {
                if (size[static_cast<std::size_t>(j * n + i)]) continue;
                bool fits = true;
                for (int dj = 0; dj <= s && fits && s > 1; ++dj) {
                    for (int di = 0; di <= s && fits; ++di) {
                        const float d = flat(i, j, s, di, dj) - fine(i + di, j + dj);
                        fits = d <= kFarGroundRise && -d <= kFarGroundSink;
                    }
                }
                if (!fits) continue;
                for (int dj = 0; dj < s; ++dj)
                    for (int di = 0; di < s; ++di) size[static_cast<std::size_t>((j + dj) * n + i + di)] = s;
                for (int k = 1; k < s; ++k) {
                    h[fat(i + k, j)] = flat(i, j, s, k, 0);
                    h[fat(i + k, j + s)] = flat(i, j, s, k, s);
                    h[fat(i, j + k)] = flat(i, j, s, 0, k);
                    h[fat(i + s, j + k)] = flat(i, j, s, s, k);
                }
                size[static_cast<std::size_t>(j * n + i)] = -s;  // the quad's own corner
            }
        }
        if (s == 1) break;
    }
    std::vector<std::uint32_t> ids(fside * fside, ~0u);
    auto vertexAt = [&](int i, int j, float y) {
        const glm::vec2 p = CityTerrain::samplePosition(i0 + i, j0 + j);
        return m.addVertex({p.x, y, p.y}, t.normalAt(p.x, p.y), p / 16.0f, city::CityMeshes::groundColour(t.layerAt(p.x, p.y)));
    };
    auto vertex = [&](int i, int j) {
        std::uint32_t& id = ids[fat(i, j)];
        if (id == ~0u) id = vertexAt(i, j, h[fat(i, j)]);
        return id;
    };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int s = -size[static_cast<std::size_t>(j * n + i)];
            if (s <= 0) continue;
            const std::uint32_t a = vertex(i, j), b = vertex(i + s, j), c = vertex(i + s, j + s), d = vertex(i, j + s);
            m.addTriangle(a, d, c);  // counter-clockwise from above, as the fine tiles
            m.addTriangle(a, c, b);
        }
    }
    // Skirts along the edges, between this form's edge and the fine heights a finer neighbour
    // has there, facing out of the tile. Going round one way, one winding faces every skirt out.
    struct Edge {
        int i, j, di, dj;  // start sample and direction along the edge
    };
    const Edge edges[] = {{0, 0, 1, 0}, {n, 0, 0, 1}, {n, n, -1, 0}, {0, n, 0, -1}};
    for (const Edge& e : edges) {
        for (int k = 0; k < n; ++k) {
            const int a0 = e.i + e.di * k, b0 = e.j + e.dj * k, a1 = a0 + e.di, b1 = b0 + e.dj;
            // Where this edge runs at the fine heights, a finer neighbour meets it already.
            if (h[fat(a0, b0)] == fine(a0, b0) && h[fat(a1, b1)] == fine(a1, b1)) continue;
            auto low = [&](int i, int j) { return std::min(h[fat(i, j)], fine(i, j)) - 0.3f; };
            auto high = [&](int i, int j) { return std::max(h[fat(i, j)], fine(i, j)); };
            const std::uint32_t lo0 = vertexAt(a0, b0, low(a0, b0)), lo1 = vertexAt(a1, b1, low(a1, b1));
            const std::uint32_t hi0 = vertexAt(a0, b0, high(a0, b0)), hi1 = vertexAt(a1, b1, high(a1, b1));
            m.addTriangle(lo0, hi0, hi1);  // clockwise as seen from outside: the front
            m.addTriangle(lo0, hi1, lo1);
        }
    }
    return m;
}

}  // namespace content::world
