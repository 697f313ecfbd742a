// Draws the widgets over the 3D view and routes mouse presses to buttons and sliders.
//
// Widgets are laid out on a 1280x720 reference canvas with y up from the bottom-left;
// the canvas is scaled uniformly to fit the window's shorter side and stretched along
// the other, so anchors follow the window's edges.
#pragma once

#include <SDL_ttf.h>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/window/gl_program.h"

namespace hl {

class World;
class Widget;
class Text;
class Image;
class Button;
class Slider;

class UiLayer {
 public:
  UiLayer() = default;
  ~UiLayer();
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;

  // Needs a current GL context and TTF_Init; returns an error text, empty on success.
  std::string init(const std::string& font_file);
  void resize(int width, int height);
  void draw(const World& world);

  // Pointer events in window pixels, y down.
  void pointer_down(const World& world, glm::vec2 pixel);
  void pointer_move(glm::vec2 pixel);
  void pointer_up(glm::vec2 pixel);

  // The widget's rectangle on the canvas: x, y of its bottom-left corner, width, height.
  glm::vec4 rect_of(const Widget& w) const;

 private:
  struct TextTexture {
    std::string text;
    int pixel_size = 0;
    GLuint texture = 0;
    int width = 0, height = 0;
    unsigned used = 0;
  };

  glm::vec2 to_canvas(glm::vec2 pixel) const;
  void quad(glm::vec4 rect, glm::vec4 color);
  void radial(glm::vec4 rect, float fill, glm::vec4 color);
  void flush(GLenum mode, glm::vec4 color, GLuint texture);
  void draw_text(const Text& t);
  void draw_image(const Image& i);
  void draw_button(const Button& b);
  void draw_slider(const Slider& s);
  void drag_slider(Slider& s, glm::vec2 canvas);
  TTF_Font* font(int pixel_size);

  GlProgram program_;
  GLint u_canvas_ = -1, u_color_ = -1, u_textured_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<float> vertices_;
  std::string font_file_;
  std::map<int, TTF_Font*> fonts_;
  std::map<const Text*, TextTexture> texts_;
  unsigned frame_ = 0;
  int width_ = 1280, height_ = 720;
  float scale_ = 1.0f;
  glm::vec2 canvas_{1280.0f, 720.0f};
  Ref<Button> pressed_;
  Ref<Slider> dragged_;
};

}  // namespace hl
