/*
 * Compiles the two shader stages one after the other, links them into a program and keeps its id
 * for the object's lifetime. A failing stage skips the later ones, and its log becomes the
 * returned text.
 */
#include "frontend/gl_program.h"

namespace hl {

namespace {

// The shader name is stored in out even on failure, so build can delete it.
std::string compile(GLenum kind, const char* source, GLuint& out) {
  out = glCreateShader(kind);
  glShaderSource(out, 1, &source, nullptr);
  glCompileShader(out);
  GLint ok = 0;
  glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  char log[1024] = {};
  glGetShaderInfoLog(out, sizeof log, nullptr, log);
  // Falls back to a fixed text because an empty log would read as success.
  return log[0] ? log : "shader compilation failed";
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

std::string GlProgram::build(const char* vertex_source, const char* fragment_source) {
  GLuint vs = 0, fs = 0;
  std::string err = compile(GL_VERTEX_SHADER, vertex_source, vs);
  if (err.empty()) err = compile(GL_FRAGMENT_SHADER, fragment_source, fs);
  if (err.empty()) {
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(id_, sizeof log, nullptr, log);
      err = log[0] ? log : "shader linking failed";
    }
  }
  // The shader objects are released on every path; GL ignores a name of 0, which fs still holds
  // when the vertex stage failed.
  glDeleteShader(vs);
  glDeleteShader(fs);
  return err;
}

}  // namespace hl
