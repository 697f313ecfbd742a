// A linked OpenGL shader program made from vertex and fragment sources.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace hl {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; returns the compiler's or linker's log on failure, empty on success.
  std::string build(const char* vertex_source, const char* fragment_source);
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace hl
