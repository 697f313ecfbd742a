// Draws the widgets over the 3D view and routes mouse, touch and pad presses to buttons and sliders.
//
// Widgets are laid out on a 1280x720 reference canvas with y up from the bottom-left;
// the canvas is scaled uniformly to fit the window's shorter side (times the player's UI
// scale) and stretched along the other, so anchors follow the window's edges.
#pragma once

#include <SDL_ttf.h>

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontend/gl_program.h"
#include "frontend/staged_walk.h"
#include "frontend/textures.h"
#include "frontend/ui_style.h"
#include "platform/scene/handle.h"

namespace hl {

class World;
class SceneObject;
class Widget;
class Text;
class Image;
class Button;
class Slider;
class ScrollList;

// A button drawn without an image of its own; the window's own panels use it too.
inline const glm::vec4 kButtonColor = ui_style::kPrimary;

// Drawn above the widgets by the window's own panels, in canvas coordinates.
struct OverlayItem {
  glm::vec4 rect{0.0f};
  glm::vec4 color{0.0f};
  std::string text;
  float font_size = 20.0f;
  glm::vec4 text_color{1.0f};
};

class UiLayer {
 public:
  // Pointer ids: touches use their non-negative touch ids.
  static constexpr long long kMouse = -1;
  static constexpr long long kPadFocus = -2;

  UiLayer() = default;
  ~UiLayer();
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;

  // Needs a current GL context and TTF_Init; returns an error text, empty on success.
  std::string init(const std::string& font_file);
  void resize(int width, int height);
  void set_ui_scale(float ui_scale);
  // The flat, see-through pictures over the whole window, laid one over the other: their colour
  // and opacity, to be mixed into the scene as it is drawn (SceneRenderer::draw) rather than
  // blended over every pixel once more. The next `draw` leaves them out and mixes each into the
  // widgets drawn before it. Zero when there are none.
  glm::vec4 backdrop(const World& world);
  void draw(const World& world);
  void draw_overlay(const std::vector<OverlayItem>& items);

  // Pointer events in window pixels, y down. Each pointer holds its own button or slider;
  // a button stays pressed while any pointer holds it and clicks when released over it.
  void pointer_down(const World& world, long long pointer, glm::vec2 pixel);
  void pointer_move(long long pointer, glm::vec2 pixel);
  void pointer_up(long long pointer, glm::vec2 pixel);

  // Pad navigation: steps the focus through the usable buttons in reading order, and
  // presses or releases the focused one.
  void focus_step(const World& world, int step);
  void focus_press();
  void focus_release();

  glm::vec2 to_canvas(glm::vec2 pixel) const;
  glm::vec2 canvas() const { return canvas_; }

  // Told of what the pointers do to buttons and sliders, as it happens: a button pressed,
  // let go of, or let go of over it (a click), a slider's value moved.
  enum class Touch { Press, Release, Click, Slide };
  std::function<void(Touch, const Widget&)> on_touch;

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

  struct Pointer {
    Ref<Button> button;
    Ref<Slider> slider;
  };

  using Look = ui_style::Look;

  void quad(glm::vec4 rect, glm::vec4 color);
  // A rounded rectangle, anti-aliased, with its rim and shadow, in one draw.
  void shape(glm::vec4 rect, glm::vec4 color, const Look& look);
  // The look of an image (or a button without one) of that rectangle and colour.
  Look look_of(const SceneObject& o, glm::vec4 rect, glm::vec4 color) const;
  void radial(glm::vec4 rect, float fill, glm::vec4 color);
  struct Pass;
  // Draws the vertices gathered, with the flat pass or, given a texture, the textured one;
  // `sides` of the texture (texture_sides).
  void flush(GLenum mode, glm::vec4 color, GLuint texture, std::uint8_t sides = 0);
  // Makes `pass` the one drawing, blended or not, with its colour and texture.
  void use(Pass& pass, bool blend, glm::vec4 color, GLuint texture, std::uint8_t sides);
  bool render_text(TextTexture& tex, const std::string& text, int pixel_size);
  void blit_text(const TextTexture& tex, glm::vec4 rect, const std::string& align, glm::vec4 color);
  void begin_pass();
  template <class Key>
  void end_pass(std::map<Key, TextTexture>& cache);
  void draw_text(const Text& t);
  // Keeps a hidden text's texture, rendering it first when `render`.
  void keep_text(const Text& t, bool render);
  // Renders the texts of a scene built behind a loading screen a few a frame, and keeps them.
  void keep_staged_texts(const World& world);
  // Once they are, draws with each program, blending and kind of text texture no frame drew
  // with yet, covering no pixel, so that the scene's first frames compile nothing (as
  // SceneRenderer::warm_up does for the world).
  void warm_up();
  void draw_focus();
  // Limits drawing to a scroll list's viewport, or lifts the limit.
  void scissor(const glm::vec4* clip);
  bool held_by_other(long long pointer, const Button* b) const;
  void draw_image(const Image& i);
  // Draws the icon of that name from the icon atlas (data/ui), square in the middle of `rect`;
  // false when there is no such icon.
  bool draw_icon(const std::string& name, glm::vec4 rect, glm::vec4 color);
  void load_icons();
  void draw_button(const Button& b);
  void draw_slider(const Slider& s);
  void drag_slider(Slider& s, glm::vec2 canvas);
  void touched(Touch what, const Widget& w);
  TTF_Font* font(int pixel_size);

  struct Pass {
    GlProgram program;
    GLint u_canvas = -1, u_color = -1, u_tint = -1;
    GLint u_pixel = -1;     // the shape pass's: canvas units a pixel
    glm::vec4 tint{-1.0f};  // last set
    float pixel = -1.0f;    // last set
  };
  Pass flat_, textured_, shape_;
  const Pass* current_ = nullptr;  // in use since the pass began
  bool blending_ = true;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint shape_vao_ = 0;      // the shape pass's layout of the same buffer
  bool shape_bound_ = false;  // its layout is the one bound
  std::vector<float> vertices_;
  std::string font_file_;
  TextureCache textures_;
  GLuint icons_ = 0;  // the atlas, once loaded
  int icon_columns_ = 1, icon_rows_ = 1;
  std::map<std::string, int, std::less<>> icon_cells_;
  std::set<std::string, std::less<>> unknown_icons_;  // reported once each
  bool icons_tried_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<const Text*, TextTexture> texts_;
  std::map<std::string, TextTexture> overlay_texts_;
  unsigned frame_ = 0;
  int prepared_scene_ = -1;
  StagedWalk staged_{std::chrono::milliseconds(3)};  // the staged objects whose texts are rendered
  // What a software renderer compiles drawing code for: a program, blended or not, and the
  // sides of the texture it samples.
  struct Pipeline {
    GLuint program = 0;
    bool blended = false;
    std::uint8_t sides = 0;
    auto operator<=>(const Pipeline&) const = default;
  };
  std::set<Pipeline> used_;  // drawn with or warmed
  std::uint64_t warm_round_ = 0;
  bool warm_done_ = false;
  int width_ = 1280, height_ = 720;
  float scale_ = 1.0f;
  float ui_scale_ = 1.0f;
  glm::vec2 canvas_{1280.0f, 720.0f};
  std::map<long long, Pointer> pointers_;
  std::vector<SceneObject*> order_;  // the widgets in drawing order, kept to spare allocations
  std::vector<const ScrollList*> lists_;
  Ref<Button> focused_;
  // The backdrop's pictures in drawing order, each with the tint (premultiplied) of itself and
  // those after it, for the coming draw.
  struct Fold {
    const Image* image;
    glm::vec4 tint;
  };
  std::vector<Fold> folded_;
  glm::vec4 tint_{0.0f};  // mixed into what is drawn now
};

}  // namespace hl
