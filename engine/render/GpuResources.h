// GL copies of meshes, textures and cube maps, uploaded on first use and again when their version
// changes; freed when the CPU object is gone (sweep) or the renderer shuts down.
// Owned by the Renderer; needs its GL context current. GL names are plain unsigned ints here.
#pragma once

#include "engine/render/CubeMap.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine::render {

struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

class GpuResources {
public:
    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        std::uint64_t version = 0, indexVersion = 0;
        std::weak_ptr<const Mesh> owner;
    };

    GpuResources();
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    const MeshBuffers& mesh(const MeshPtr& mesh);
    // GL texture name; a white texel for null.
    unsigned texture(const TexturePtr& texture);
    unsigned cubeMap(const CubeMapPtr& cube);
    // A stream buffer for per-frame geometry (particles, shadows); returns its VAO after upload.
    unsigned stream(const GpuVertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                    std::size_t indexCount);
    // Frees what belongs to destroyed CPU objects.
    void sweep();
    void releaseAll();
    std::size_t meshCount() const { return m_meshes.size(); }

    static void fillVertices(const Mesh& mesh, std::vector<GpuVertex>& out);

private:
    struct TextureEntry {
        unsigned name = 0;
        std::uint64_t version = 0;
        std::weak_ptr<const void> owner;
    };
    std::unordered_map<std::uint64_t, MeshBuffers> m_meshes;
    std::unordered_map<std::uint64_t, TextureEntry> m_textures;
    std::unordered_map<std::uint64_t, TextureEntry> m_cubes;
    TexturePtr m_white;
    MeshBuffers m_stream;
    std::size_t m_streamVboBytes = 0, m_streamIboBytes = 0;
    std::vector<GpuVertex> m_scratch;
};

}  // namespace engine::render
