/*
 * Compiles two shader bodies, links them into one program and sets its uniforms by name. The set()
 * overloads go through location() and then glUniform, which writes to whichever program is in use,
 * so use() has to come before them.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace engine::render {
namespace {

unsigned compile(GLenum stage, const std::string& body, std::string& error) {
    std::string src = "#version 330 core\n" + body;
    unsigned s = glCreateShader(stage);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        error = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (m_program) glDeleteProgram(m_program);
}

bool GlProgram::build(const std::string& vertexBody, const std::string& fragmentBody) {
    unsigned vs = compile(GL_VERTEX_SHADER, vertexBody, m_error);
    if (!vs) return false;
    unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentBody, m_error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    // Still attached, the shaders are only marked for deletion here and go away together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(m_program, sizeof buf, nullptr, buf);
        m_error = buf;
        // The program that failed to link stays in m_program, and the destructor deletes it.
        return false;
    }
    return true;
}

void GlProgram::use() const { glUseProgram(m_program); }

int GlProgram::location(const char* name) {
    auto it = m_locations.find(name);
    if (it != m_locations.end()) return it->second;
    int loc = glGetUniformLocation(m_program, name);
    // A name the linked program lacks gives -1, which is cached too; glUniform silently ignores
    // that location.
    m_locations.emplace(name, loc);
    return loc;
}

void GlProgram::set(const char* n, float v) { glUniform1f(location(n), v); }
void GlProgram::set(const char* n, int v) { glUniform1i(location(n), v); }
void GlProgram::set(const char* n, const glm::vec2& v) { glUniform2fv(location(n), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* n, const glm::vec3& v) { glUniform3fv(location(n), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* n, const glm::vec4& v) { glUniform4fv(location(n), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* n, const glm::vec4* v, int count) {
    // With a count of zero v is not dereferenced, so it may be null.
    if (count > 0) glUniform4fv(location(n), count, glm::value_ptr(*v));
}
// GL_FALSE means no transpose: glm stores columns first, as GL expects.
void GlProgram::set(const char* n, const glm::mat3& m) { glUniformMatrix3fv(location(n), 1, GL_FALSE, glm::value_ptr(m)); }
void GlProgram::set(const char* n, const glm::mat4& m) { glUniformMatrix4fv(location(n), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace engine::render
