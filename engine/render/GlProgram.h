// One linked GLSL program with its uniform locations looked up by name once.
// Shaders are written in the subset of GLSL 3.30 core that GLSL ES 3.00 shares; the version line
// is added here. Owned by the Renderer; needs its GL context current.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <unordered_map>

namespace engine::render {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False (with the compiler's message in error()) when a stage fails.
    bool build(const std::string& vertexBody, const std::string& fragmentBody);
    const std::string& error() const { return m_error; }
    void use() const;
    int location(const char* name);
    void set(const char* name, float v);
    void set(const char* name, int v);
    void set(const char* name, const glm::vec2& v);
    void set(const char* name, const glm::vec3& v);
    void set(const char* name, const glm::vec4& v);
    void set(const char* name, const glm::mat3& m);
    void set(const char* name, const glm::mat4& m);
    // A uniform array of vec4 from its first element on.
    void set(const char* name, const glm::vec4* v, int count);

private:
    unsigned m_program = 0;
    std::string m_error;
    std::unordered_map<std::string, int> m_locations;
};

}  // namespace engine::render
