/*
 * Draws a scene's widgets and the overlay panels with three small GL programs, and turns pointer
 * and pad input into presses, clicks and slider values. A draw walks the widgets in order, gathers
 * vertices in one shared list and sends them through use(), which skips GL calls that would change
 * nothing; begin_pass must first bring its record of the GL state in line. When backdrop runs
 * before draw, it folds see-through pictures over the whole window into tints, and the next draw
 * uses that list up. Text textures carry the number of the frame that last used them, and end_pass
 * frees the rest. Input uses the same layout and draw order as drawing, so what is hit is what is
 * seen.
 */
#include "frontend/ui_layer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"

namespace hl {

namespace {

// Positions are canvas units from the bottom left with y upwards. The canvas maps to -1..1: on a
// 1280 by 720 canvas, (640, 360) lands at the centre.
const char* kWidgetVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
uniform vec2 u_canvas;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = vec4(a_position / u_canvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fills and texts have programs of their own: a software renderer would otherwise sample a
// texture for every pixel of every panel.
// u_tint (colour, amount) stands for the see-through pictures over the whole window drawn later,
// mixed in here instead of blended over every pixel (see UiLayer::backdrop).
const char* kFlatFragment = R"(#version 330 core
uniform vec4 u_color;
uniform vec4 u_tint;
out vec4 frag;
void main() {
  frag = vec4(mix(min(u_color.rgb, 1.0), u_tint.rgb, u_tint.a), u_color.a);
}
)";

// Text textures are white, so the product takes its colour from u_color and its coverage from the
// glyphs. The colour is capped at 1 before the tint, as a fixed-point target would cap it before
// another picture was blended on top.
const char* kTextFragment = R"(#version 330 core
in vec2 v_uv;
uniform vec4 u_color;
uniform vec4 u_tint;
uniform sampler2D u_texture;
out vec4 frag;
void main() {
  vec4 c = texture(u_texture, v_uv) * u_color;
  frag = vec4(mix(min(c.rgb, 1.0), u_tint.rgb, u_tint.a), c.a);
}
)";

// Panels and buttons. A software renderer pays for every instruction of every pixel, so a
// rounded box is drawn in two kinds of piece, all in one draw: its straight parts (the face, the
// rims and the shadow along the sides) are flat, their colours carried by the vertices, the
// rim's light and the shadow's fall-off as gradients between them; only its four corners,
// small squares, work the box's signed distance out. Both light the rim and fade the shadow by
// the same linear laws, so they meet without a seam. A vertex carries its box (centre, half
// size), its shape (corner radius, rim width, bevel, 1 on a corner), the rim's colour and the
// shadow (reach, opacity), the same over each piece.
const char* kShapeVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_box;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in vec4 a_edge;
layout(location = 6) in vec2 a_shadow;
uniform vec2 u_canvas;
out vec2 v_position;
out vec4 v_color;
flat out vec4 v_box;
flat out vec4 v_shape;
flat out vec4 v_edge;
flat out vec2 v_shadow;
void main() {
  v_position = a_position;
  v_color = a_color;
  v_box = a_box;
  v_shape = a_shape;
  v_edge = a_edge;
  v_shadow = a_shadow;
  gl_Position = vec4(a_position / u_canvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A bevel lights the rim from above, more the higher; the face keeps its own colour.
const char* kShapeFragment = R"(#version 330 core
in vec2 v_position;
in vec4 v_color;
flat in vec4 v_box;
flat in vec4 v_shape;
flat in vec4 v_edge;
flat in vec2 v_shadow;
uniform vec4 u_tint;
uniform float u_pixel;
out vec4 frag;
float box(vec2 p, vec2 half_size, float r) {
  vec2 q = abs(p) - half_size + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  if (v_shape.w < 0.5) {
    frag = vec4(mix(v_color.rgb, u_tint.rgb, u_tint.a), v_color.a);
    return;
  }
  vec2 p = v_position - v_box.xy;
  float d = box(p, v_box.zw, v_shape.x);
  float cover = clamp(0.5 - d / u_pixel, 0.0, 1.0);
  vec3 face = min(v_color.rgb, 1.0);
  float lit = v_shape.z * clamp(0.5 + 0.5 * p.y / v_box.w, 0.0, 1.0);
  vec3 edge = mix(v_edge.rgb, min(face * 1.5 + 0.12, 1.0), lit);
  float rim = v_edge.a * clamp(0.5 - (-d - v_shape.y) / u_pixel, 0.0, 1.0);
  // Premultiplied: the rim over the face.
  vec4 shape = (vec4(edge, 1.0) * rim + vec4(face * v_color.a, v_color.a) * (1.0 - rim)) * cover;
  // The shadow lies outside the box only, round it.
  float shadow = v_shadow.y * clamp(0.5 - d / (2.0 * v_shadow.x), 0.0, 1.0);
  float a = shape.a + shadow * (1.0 - cover);
  vec3 rgb = a > 0.0 ? shape.rgb / a : vec3(0.0);
  frag = vec4(mix(rgb, u_tint.rgb, u_tint.a), a);
}
)";

// At this window size and a ui scale of 1, one canvas unit is one pixel.
constexpr glm::vec2 kReference{1280.0f, 720.0f};
// A shape vertex: position 2, colour 4, box 4, shape 4, rim colour 4, shadow 2.
constexpr int kShapeFloats = 20;
constexpr float kWidgetPi = 3.14159265358979f;
// For a whole circle; a partly filled pie takes its share of them.
constexpr int kRadialSegments = 48;

// Rectangles are x, y, width, height with the origin at the bottom left. The edges count as
// inside.
bool inside_rect(glm::vec4 r, glm::vec2 p) { return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

// Pressed buttons darken and buttons that ignore input are greyed, whatever draws them.
glm::vec4 button_tint(const SceneObject& o, glm::vec4 c) {
  // Being disabled is tested before being pressed, so a disabled button is grey even while held. A
  // colour of (0.9, 0.6, 0.3) has the mean 0.6 and becomes a grey of 0.57, with its opacity cut to
  // 0.6 of what it was.
  const Button* b = o.get<Button>();
  if (!b) return c;
  if (!b->interactable) {
    float grey = (c.r + c.g + c.b) / 3.0f;
    return {grey * 0.7f + 0.15f, grey * 0.7f + 0.15f, grey * 0.7f + 0.15f, c.a * 0.6f};
  }
  if (b->pressed) return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
  return c;
}

}  // namespace

// Needs the GL context and the font library still running. The members that own GL objects, such
// as textures_, free theirs after this body.
UiLayer::~UiLayer() {
  for (auto& [text, t] : texts_) glDeleteTextures(1, &t.texture);
  for (auto& [text, t] : overlay_texts_) glDeleteTextures(1, &t.texture);
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (shape_vao_) glDeleteVertexArrays(1, &shape_vao_);
}

// Returns an empty string on success, otherwise the first failure. It needs a current GL context
// and a started font library.
std::string UiLayer::init(const std::string& font_file) {
  font_file_ = font_file;
  // Opening one size now shows a bad font file at start-up instead of at the first text.
  if (!font(24)) return "cannot open the font " + font_file + ": " + TTF_GetError();
  if (std::string err = flat_.program.build(kWidgetVertex, kFlatFragment); !err.empty()) return err;
  if (std::string err = textured_.program.build(kWidgetVertex, kTextFragment); !err.empty()) return err;
  if (std::string err = shape_.program.build(kShapeVertex, kShapeFragment); !err.empty()) return err;
  // The shape program declares no u_color, as its vertices carry the colours; use() therefore
  // tests that location before setting it.
  for (Pass* p : {&flat_, &textured_, &shape_}) {
    p->u_canvas = p->program.uniform("u_canvas");
    p->u_color = p->program.uniform("u_color");
    p->u_tint = p->program.uniform("u_tint");
  }
  shape_.u_pixel = shape_.program.uniform("u_pixel");
  textures_.init();
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // An attribute pointer remembers the buffer bound when it is set. This binding is not part of
  // the vertex array, so it still holds when the shape layout is set up below.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  // The shape pass's vertices (kShapeFloats each), from the same buffer.
  glGenVertexArrays(1, &shape_vao_);
  glBindVertexArray(shape_vao_);
  // Locations and sizes must match kShapeVertex and the order in which shape() writes a vertex.
  // They add up to 2+4+4+4+4+2 = 20, which is kShapeFloats.
  const std::pair<GLuint, GLint> parts[] = {{0, 2}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 2}};
  std::size_t offset = 0;
  for (const auto& [location, floats] : parts) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, floats, GL_FLOAT, GL_FALSE, kShapeFloats * sizeof(float),
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(floats);
  }
  glBindVertexArray(0);
  // A full pie has 50 vertices of 4 floats, so this holds three. A shape can need more and grows
  // the list; clearing keeps the room for later draws.
  vertices_.reserve(4 * (kRadialSegments + 2) * 3);
  return {};
}

// One open font per pixel size, closed by the destructor. A failed size returns null and is not
// remembered, so the next call tries it again.
TTF_Font* UiLayer::font(int pixel_size) {
  auto it = fonts_.find(pixel_size);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(font_file_.c_str(), pixel_size);
  if (f) fonts_.emplace(pixel_size, f);
  return f;
}

// The smaller of the two ratios sets the scale, so at a ui scale of 1 the reference area fits the
// window. With that, 1920x1080 gives scale 1.5 and a 1280x720 canvas; 2560x1080 keeps 1.5 and
// widens the canvas to about 1707. The floor of 1 keeps a minimised window from making the scale
// zero.
void UiLayer::resize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  scale_ = ui_scale_ * std::min(static_cast<float>(width_) / kReference.x, static_cast<float>(height_) / kReference.y);
  canvas_ = {static_cast<float>(width_) / scale_, static_cast<float>(height_) / scale_};
}

// Must be above zero, since the canvas size is divided by it. A larger value makes the canvas
// smaller and so the widgets bigger: 2 at 1920x1080 leaves a 640x360 canvas.
void UiLayer::set_ui_scale(float ui_scale) {
  ui_scale_ = ui_scale;
  resize(width_, height_);
}

// Window pixels count down from the top and the canvas counts up from the bottom. In a window 1080
// high at scale 1.5, pixel (300, 180) becomes (200, 600).
glm::vec2 UiLayer::to_canvas(glm::vec2 pixel) const {
  return {pixel.x / scale_, (static_cast<float>(height_) - pixel.y) / scale_};
}

glm::vec4 UiLayer::rect_of(const Widget& widget) const { return layout_rect(widget, canvas_); }

// Draws the gathered vertices of four floats each (position, uv) and empties the list, which the
// next caller expects to find empty. A texture id other than 0 selects the text program.
void UiLayer::flush(GLenum mode, glm::vec4 color, GLuint texture, std::uint8_t sides) {
  Pass& pass = texture ? textured_ : flat_;
  // Opaque fills replace what lies below without reading it back.
  use(pass, texture || color.a < 1.0f, color, texture, sides);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(mode, 0, static_cast<GLsizei>(vertices_.size() / 4));
  vertices_.clear();
}

// Issues only the GL calls that change something, by comparing with what it set last. Code that
// changes the program, blending or vertex array elsewhere must update these records too, as
// warm_up does, or later draws use the wrong state.
void UiLayer::use(Pass& pass, bool blend, glm::vec4 color, GLuint texture, std::uint8_t sides) {
  const bool shaped = &pass == &shape_;
  if (shaped != shape_bound_) {
    shape_bound_ = shaped;
    glBindVertexArray(shaped ? shape_vao_ : vao_);
  }
  // The canvas size is sent only on a program switch. A resize still gets through, because
  // begin_pass forgets the current program.
  if (current_ != &pass) {
    current_ = &pass;
    glUseProgram(pass.program.id());
    glUniform2f(pass.u_canvas, canvas_.x, canvas_.y);
  }
  // A uniform stays with its program, so each pass remembers its own last tint. This comes after
  // glUseProgram because glUniform acts on the program in use.
  if (pass.tint != tint_) {
    pass.tint = tint_;
    glUniform4f(pass.u_tint, tint_.r, tint_.g, tint_.b, tint_.a);
  }
  if (blend != blending_) {
    blending_ = blend;
    if (blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
  }
  // Noted so that warm_up does not prepare a combination that has already been drawn.
  used_.insert({pass.program.id(), blend, sides});
  if (pass.u_color >= 0) glUniform4f(pass.u_color, color.r, color.g, color.b, color.a);
  if (texture) glBindTexture(GL_TEXTURE_2D, texture);
}

// An empty or fully transparent rectangle costs no draw call.
void UiLayer::quad(glm::vec4 r, glm::vec4 color) {
  if (r.z <= 0 || r.w <= 0 || color.a <= 0) return;
  // Bottom left, bottom right, top left, top right, the order of a strip. The bottom has v = 1,
  // since picture rows start at the top.
  vertices_.insert(vertices_.end(),
                   {r.x, r.y, 0, 1, r.x + r.z, r.y, 1, 1, r.x, r.y + r.w, 0, 0, r.x + r.z, r.y + r.w, 1, 0});
  flush(GL_TRIANGLE_STRIP, color, 0);
}

// Cuts the box into straight pieces and four corner squares, all put in one list and drawn by one
// call. A transparent face is still drawn when it has a rim, which is how the focus outline is
// made. A box without a visible round, rim or shadow goes to the cheaper quad.
void UiLayer::shape(glm::vec4 r, glm::vec4 color, const Look& look) {
  if (r.z <= 0 || r.w <= 0 || (color.a <= 0 && look.edge_color.a <= 0)) return;
  // One screen pixel in canvas units, the width over which edges are smoothed.
  const float px = 1.0f / scale_;
  // At most half the shorter side: a 200 by 30 box asking for 20 gets 15, and its ends become half
  // circles.
  const float radius = std::min(look.radius, std::min(r.z, r.w) / 2);
  const bool shadow = look.shadow.alpha > 0 && look.shadow.blur > 0;
  if (radius < px && look.edge <= 0 && !shadow) {
    quad(r, color);
    return;
  }
  const float bx0 = r.x, bx1 = r.x + r.z, by0 = r.y, by1 = r.y + r.w;
  // The corners' squares reach past the round and the rim; the rims are `e` wide; `m` is the
  // shadow's reach outside the box.
  const float c = std::min(std::max(radius, look.edge) + px, std::min(r.z, r.w) / 2);
  const float e = std::min(look.edge, c);
  // Without a shadow the squares still reach one pixel out, room for the smoothed edge. It also
  // keeps the corner shader from dividing by zero.
  const float m = shadow ? look.shadow.blur : px;
  const float cy = by0 + r.w / 2, hh = r.w / 2;
  const glm::vec3 face = glm::min(glm::vec3(color), glm::vec3(1.0f));
  const glm::vec3 light = glm::min(face * 1.5f + 0.12f, glm::vec3(1.0f));
  // The rim at height y over the face, as the corners' shader lays it.
  const auto rim_at = [&](float y) {
    // The light grows from nothing at the bottom edge to the full bevel at the top.
    const float lit = look.bevel * std::clamp(0.5f + 0.5f * (y - cy) / hh, 0.0f, 1.0f);
    const glm::vec3 edge = glm::mix(glm::vec3(look.edge_color), light, lit);
    const float a = look.edge_color.a;
    // The sum is premultiplied and divided back below, because blending expects plain colour. A
    // rim of 0.5 over a face of 0.5 covers 0.5 + 0.5 * 0.5 = 0.75.
    const glm::vec4 p{edge * a + face * color.a * (1.0f - a), a + color.a * (1.0f - a)};
    return p.a > 0 ? glm::vec4(glm::vec3(p) / p.a, p.a) : glm::vec4(0.0f);
  };
  // The shadow at distance d outside the box.
  const auto shade_at = [&](float d) {
    // Half the opacity at the box's edge and none at distance m: a shadow of 0.4 starts at 0.2.
    // Being linear, it can be left to interpolation between two vertices.
    return glm::vec4(0.0f, 0.0f, 0.0f, look.shadow.alpha * std::clamp(0.5f - d / (2 * m), 0.0f, 1.0f));
  };
  const glm::vec4 fill{face, color.a};
  const glm::vec4 edge = look.edge_color;
  const float shadow_alpha = shadow ? look.shadow.alpha : 0.0f;
  // One vertex: where, its colour, and what every vertex of the box carries; `corner` 1 on a
  // corner's square.
  const auto vertex = [&](float x, float y, glm::vec4 k, float corner) {
    // The order is fixed by the attribute table in init: position, colour, box, shape, rim,
    // shadow.
    vertices_.insert(vertices_.end(),
                     {x,         y,          k.r,    k.g,    k.b,    k.a,    bx0 + r.z / 2, cy, r.z / 2,     hh, radius,
                      look.edge, look.bevel, corner, edge.r, edge.g, edge.b, edge.a,        m,  shadow_alpha});
  };
  // A piece from (ax, ay) to (bx, by) with the colours of its bottom and top, or of its left and
  // right when `across`.
  const auto piece = [&](float ax, float ay, float bx, float by, glm::vec4 low, glm::vec4 high, bool across = false,
                         float corner = 0.0f) {
    // Pieces that come out empty on small boxes are dropped here, so the calls below need no size
    // checks.
    if (bx <= ax || by <= ay) return;
    // Separate triangles rather than strips let all pieces share one draw call. Here `low` is the
    // bottom or left colour and `high` the top or right one.
    const glm::vec4 c00 = low, c10 = across ? high : low, c01 = across ? low : high, c11 = high;
    vertex(ax, ay, c00, corner), vertex(bx, ay, c10, corner), vertex(ax, by, c01, corner);
    vertex(bx, ay, c10, corner), vertex(bx, by, c11, corner), vertex(ax, by, c01, corner);
  };
  // The face, between the corners and inside the rims.
  piece(bx0 + c, by0 + e, bx1 - c, by1 - e, fill, fill);
  // Left and right parts of the face, between the rim and the inner edge of the corner squares.
  piece(bx0 + e, by0 + c, bx0 + c, by1 - c, fill, fill);
  piece(bx1 - c, by0 + c, bx1 - e, by1 - c, fill, fill);
  if (e > 0) {
    // Within the box the rim's colour changes linearly with height, so the colours at a piece's
    // two ends give the right one everywhere between.
    piece(bx0 + c, by0, bx1 - c, by0 + e, rim_at(by0), rim_at(by0 + e));
    piece(bx0 + c, by1 - e, bx1 - c, by1, rim_at(by1 - e), rim_at(by1));
    piece(bx0, by0 + c, bx0 + e, by1 - c, rim_at(by0 + c), rim_at(by1 - c));
    piece(bx1 - e, by0 + c, bx1, by1 - c, rim_at(by0 + c), rim_at(by1 - c));
  }
  if (shadow) {
    // The strong end always faces the box, so the order of the two shades swaps from one side to
    // the opposite one.
    piece(bx0 + c, by0 - m, bx1 - c, by0, shade_at(m), shade_at(0));
    piece(bx0 + c, by1, bx1 - c, by1 + m, shade_at(0), shade_at(m));
    piece(bx0 - m, by0 + c, bx0, by1 - c, shade_at(m), shade_at(0), true);
    piece(bx1, by0 + c, bx1 + m, by1 - c, shade_at(0), shade_at(m), true);
  }
  // The corners, by their distance, face-coloured.
  piece(bx0 - m, by0 - m, bx0 + c, by0 + c, fill, fill, false, 1.0f);
  // The squares start where the straight pieces stop. Nothing overlaps, which matters because a
  // see-through box would show a darker patch where two pieces were blended.
  piece(bx1 - c, by0 - m, bx1 + m, by0 + c, fill, fill, false, 1.0f);
  piece(bx0 - m, by1 - c, bx0 + c, by1 + m, fill, fill, false, 1.0f);
  piece(bx1 - c, by1 - c, bx1 + m, by1 + m, fill, fill, false, 1.0f);
  // Always blended, even for an opaque box, since the smoothed corners are partly see-through.
  use(shape_, true, color, 0, 0);
  // Has to follow use(), which makes the shape program current. The value changes only with the
  // scale, so it is sent only then.
  if (shape_.pixel != px) {
    shape_.pixel = px;
    glUniform1f(shape_.u_pixel, px);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kShapeFloats));
  vertices_.clear();
}

// Picks the style from what the object is and how big it is: a button first, then a panel or box,
// and otherwise a small plain piece. The colour passed in is already tinted, so a button's rim
// darkens or greys with its face.
UiLayer::Look UiLayer::look_of(const SceneObject& o, glm::vec4 r, glm::vec4 color) const {
  namespace st = ui_style;
  Look look;
  if (const Button* b = o.get<Button>()) {
    look.radius = st::kButtonRadius;
    look.edge = st::kEdge;
    look.edge_color = {glm::vec3(color) * st::kRimDarkening, color.a};
    const bool lively = b->interactable && !b->pressed;
    // A pressed button loses bevel and shadow together, so it looks pushed in. A disabled one
    // keeps the bevel but casts no shadow.
    look.bevel = b->pressed ? 0.0f : st::kBevel;
    // A solid button stands on the screen and casts a shadow; a see-through one, as the driving
    // screen's are, lies on its panel or the road and casts none (nor costs one).
    if (lively && color.a >= 1.0f) look.shadow = st::kButtonShadow;
    return look;
  }
  // Looks at direct children only, not at deeper descendants.
  const bool holds_widgets = [&] {
    for (int c = 0; c < o.child_count(); ++c)
      if (o.child(c).get<Widget>()) return true;
    return false;
  }();
  const float least = std::min(r.z, r.w);
  // Large in both directions makes a panel whatever it holds. A smaller box needs a child widget
  // and a shorter side of at least kBoxMinSide, which leaves thin bars to the plain style below.
  if ((r.z >= st::kPanelMinSide && r.w >= st::kPanelMinSide) || (holds_widgets && least >= st::kBoxMinSide)) {
    look.radius = st::kPanelRadius;
    look.edge = st::kEdge;
    // The rim fades with the panel, and a panel at half opacity or less gets no shadow.
    look.edge_color = st::kPanelRim * glm::vec4(1, 1, 1, color.a);
    if (color.a > 0.5f) look.shadow = st::kPanelShadow;
    return look;
  }
  // The quarter limit keeps thin bars from turning into pills: one 8 high is rounded by at most 2.
  look.radius = std::min(st::kSmallRadius, std::min(r.z, r.w) / 4);
  return look;
}

// A pie filled clockwise from twelve o'clock.
void UiLayer::radial(glm::vec4 r, float fill, glm::vec4 color) {
  // Sine for x and cosine for y start at the top and turn clockwise. A quarter fill takes 12 of
  // the 48 steps, so 13 rim points after the centre; at a full fill the last point meets the first
  // and closes the circle.
  if (fill <= 0 || color.a <= 0) return;
  glm::vec2 centre{r.x + r.z / 2, r.y + r.w / 2};
  vertices_.insert(vertices_.end(), {centre.x, centre.y, 0, 0});
  int steps = std::max(1, static_cast<int>(std::ceil(fill * kRadialSegments)));
  for (int i = 0; i <= steps; ++i) {
    float a = 2 * kWidgetPi * fill * static_cast<float>(i) / static_cast<float>(steps);
    vertices_.insert(vertices_.end(), {centre.x + std::sin(a) * r.z / 2, centre.y + std::cos(a) * r.w / 2, 0, 0});
  }
  flush(GL_TRIANGLE_FAN, color, 0);
}

// Runs once, at the first icon asked for. The flag is set before anything can fail, so a bad table
// is not read again for each icon, and icons_ is set last, so a value other than 0 means that the
// cells and grid are ready.
void UiLayer::load_icons() {
  icons_tried_ = true;
  const std::filesystem::path dir =
      (engine_running() ? engine().options.data_dir : std::filesystem::path("data")) / "ui";
  std::ifstream in(dir / "icons.json");
  // With exceptions off, a file that cannot be opened or parsed gives a discarded value, which the
  // object test below turns away.
  const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
  if (!table.is_object() || !table.value("icons", nlohmann::json()).is_array()) {
    std::fprintf(stderr, "haulage: cannot read the icon table %s\n", (dir / "icons.json").c_str());
    return;
  }
  const GLuint atlas = textures_.get(dir, "icons.png");
  if (atlas == textures_.white()) return;  // reported by the cache
  const auto& names = table["icons"];
  icon_columns_ = std::max(1, table.value("columns", 1));
  // Rounds up, so a part-filled last row counts: 10 names in 4 columns make 3 rows.
  icon_rows_ = std::max(1, (static_cast<int>(names.size()) + icon_columns_ - 1) / icon_columns_);
  // A name's place in the list is its cell, so an entry that is not a string still takes up its
  // cell. A repeated name keeps its first cell.
  for (std::size_t n = 0; n < names.size(); ++n)
    if (names[n].is_string()) icon_cells_.emplace(names[n].get<std::string>(), static_cast<int>(n));
  icons_ = atlas;
}

// False tells the caller to draw something else in its place. A known icon that is fully
// transparent returns true, so no plain box appears instead.
bool UiLayer::draw_icon(const std::string& name, glm::vec4 r, glm::vec4 color) {
  if (!icons_tried_) load_icons();
  auto cell = icon_cells_.find(name);
  if (cell == icon_cells_.end()) {
    // Reported once per name, and only when the atlas is there; otherwise the failed load has
    // already been reported.
    if (icons_ && unknown_icons_.insert(name).second)
      std::fprintf(stderr, "haulage: no icon '%s' in data/ui/icons.json\n", name.c_str());
    return false;
  }
  if (color.a <= 0) return true;
  // Icons keep their shape: the largest square that fits, centred in the rectangle.
  const float side = std::min(r.z, r.w);
  const float x = r.x + (r.z - side) / 2, y = r.y + (r.w - side) / 2;
  // Cells run left to right from the top row. In a grid of 4 columns and 3 rows, cell 5 is column
  // 1, row 1, so u starts at 0.25 and v at a third.
  const float u0 = static_cast<float>(cell->second % icon_columns_) / static_cast<float>(icon_columns_);
  const float v0 = static_cast<float>(cell->second / icon_columns_) / static_cast<float>(icon_rows_);
  const float u1 = u0 + 1.0f / static_cast<float>(icon_columns_), v1 = v0 + 1.0f / static_cast<float>(icon_rows_);
  vertices_.insert(vertices_.end(),
                   {x, y, u0, v1, x + side, y, u1, v1, x, y + side, u0, v0, x + side, y + side, u1, v0});
  flush(GL_TRIANGLE_STRIP, color, icons_, textures_.sides(icons_));
  return true;
}

// A known icon wins over any fill; an unknown one falls through to a plain shape, so the widget
// stays visible.
void UiLayer::draw_image(const Image& i) {
  glm::vec4 r = rect_of(i);
  glm::vec4 c = button_tint(i.scene_object(), i.color);
  if (!i.sprite.empty() && draw_icon(i.sprite, r, c)) return;
  if (i.fill == "radial") {
    radial(r, i.fill_amount, c);
    return;
  }
  // Taken from the full rectangle before the bar is shortened, so that a bar's style does not
  // change as it empties. At a fill of 0 the width is 0 and nothing is drawn.
  const Look look = look_of(i.scene_object(), r, c);
  if (i.fill == "horizontal") r.z *= i.fill_amount;
  if (i.stretch || (r.x <= 0.0f && r.y <= 0.0f && r.x + r.z >= canvas_.x && r.y + r.w >= canvas_.y))
    quad(r, c);  // a backdrop has no corners to round
  else
    shape(r, c, look);
}

// A button with a picture leaves its drawing to that picture, which gets the same press and
// disable tint.
void UiLayer::draw_button(const Button& b) {
  if (b.scene_object().get<Image>()) return;
  const glm::vec4 r = rect_of(b);
  const glm::vec4 c = button_tint(b.scene_object(), kButtonColor);
  shape(r, c, look_of(b.scene_object(), r, c));
}

// Draws the track, the fill and the round handle, each over the one before.
void UiLayer::draw_slider(const Slider& s) {
  if (s.handle.alive()) return;  // drawn by its own picture
  glm::vec4 r = rect_of(s);
  float span = s.max_value - s.min_value;
  // A slider whose ends are equal would divide by zero; it stands at its start instead.
  float t = span != 0 ? std::clamp((s.value() - s.min_value) / span, 0.0f, 1.0f) : 0.0f;
  float alpha = s.interactable ? 1.0f : 0.5f;
  const float round = std::min(r.w, r.z) / 2;
  shape(r, ui_style::kTrack * glm::vec4(1, 1, 1, alpha), ui_style::rounded(round));
  // The handle is as wide as the track is high, and its travel is shortened by that width so it
  // stays inside. On a 200 by 20 track at half value it starts 90 from the left and ends at 110.
  float handle = std::min(r.w, r.z);
  // The fill runs to the handle's middle, so that its round end hides under the handle.
  shape({r.x, r.y, t * (r.z - handle) + handle, r.w}, ui_style::kSliderFill * glm::vec4(1, 1, 1, alpha),
        ui_style::rounded(round));
  shape({r.x + t * (r.z - handle), r.y, handle, r.w}, ui_style::kHandle * glm::vec4(1, 1, 1, alpha),
        ui_style::rounded(round, ui_style::kEdge, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f * alpha), ui_style::kBevel));
}

// Makes the texture hold this text at this size and returns whether it can be drawn. The frame
// mark comes first, so an unchanged text costs only the comparison and is kept by end_pass. On
// failure the stored text stays as it was, so the next call tries again.
bool UiLayer::render_text(TextTexture& tex, const std::string& text, int pixel_size) {
  tex.used = frame_;
  if (tex.texture && tex.text == text && tex.pixel_size == pixel_size) return true;
  TTF_Font* f = font(pixel_size);
  if (!f) return false;
  // Rendered white, so the colour can change later without new font work.
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return false;
  if (!tex.texture) glGenTextures(1, &tex.texture);
  glBindTexture(GL_TEXTURE_2D, tex.texture);
  // There is one level only, and GL's default minifying filter would ask for mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Tells GL how long a surface row is in pixels, padding included. It is set back to 0 afterwards
  // because TextureCache uploads rows without padding.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  tex.width = rgba->w;
  tex.height = rgba->h;
  tex.text = text;
  tex.pixel_size = pixel_size;
  SDL_FreeSurface(rgba);
  return true;
}

// Dividing by the scale gives one texel per screen pixel: 150 texels at scale 1.5 are 100 units
// wide. An alignment other than left or right is centred, and text wider than its rectangle runs
// over its edges.
void UiLayer::blit_text(const TextTexture& tex, glm::vec4 r, const std::string& align, glm::vec4 color) {
  float w = static_cast<float>(tex.width) / scale_, h = static_cast<float>(tex.height) / scale_;
  float x = align == "left" ? r.x : align == "right" ? r.x + r.z - w : r.x + (r.z - w) / 2;
  float y = r.y + (r.w - h) / 2;
  vertices_.insert(vertices_.end(), {x, y, 0, 1, x + w, y, 1, 1, x, y + h, 0, 0, x + w, y + h, 1, 0});
  flush(GL_TRIANGLE_STRIP, color, tex.texture, texture_sides(tex.width, tex.height));
}

void UiLayer::draw_text(const Text& t) {
  if (t.text.empty()) return;
  // Rendered at the size it has on screen, for sharp glyphs: a font size of 16 at scale 1.5 is
  // opened at 24. A new scale therefore renders the texts again.
  int pixel_size = std::max(1, static_cast<int>(std::lround(t.font_size * scale_)));
  // The component's address is the key, so two texts with the same words have textures of their
  // own.
  TextTexture& tex = texts_[&t];
  if (render_text(tex, t.text, pixel_size)) blit_text(tex, rect_of(t), t.align, t.color);
}

// An outline with a transparent face, drawn just outside the button. The radius grows by the
// outline's width, so the two curves run side by side.
void UiLayer::draw_focus() {
  Button* b = focused_.get();
  if (!b || !b->accepts_input()) return;
  glm::vec4 r = rect_of(*b);
  const float o = ui_style::kFocusOutline;
  shape({r.x - o, r.y - o, r.z + 2 * o, r.w + 2 * o}, glm::vec4(0.0f),
        ui_style::rounded(ui_style::kButtonRadius + o, o, ui_style::kFocus));
}

// Null turns clipping off. Canvas and scissor box both count from the bottom left, so scaling is
// enough; sizes are held at zero or more because GL rejects negative ones.
void UiLayer::scissor(const glm::vec4* clip) {
  if (!clip) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(std::floor(clip->x * scale_)), static_cast<GLint>(std::floor(clip->y * scale_)),
            static_cast<GLsizei>(std::max(0.0f, std::ceil(clip->z * scale_))),
            static_cast<GLsizei>(std::max(0.0f, std::ceil(clip->w * scale_))));
}

// Sets the GL state that widget drawing expects, and the matching records, whatever was drawn
// before. Depth testing and culling remain off after end_pass. Clearing current_ makes the first
// draw choose its program and send the canvas size.
void UiLayer::begin_pass() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  blending_ = true;
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  current_ = nullptr;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  shape_bound_ = false;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

// Texts neither drawn nor kept this frame give their textures back.
template <class Key>
void UiLayer::end_pass(std::map<Key, TextTexture>& cache) {
  // Must follow all drawing and marking of the frame, since an entry with an older mark is
  // deleted. erase returns the next entry, so the loop goes on without touching the removed one.
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second.used == frame_) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.texture);
    it = cache.erase(it);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

namespace {

// A see-through picture laid over another: colour times amount, and the amount.
glm::vec4 premultiplied(glm::vec4 c) { return {glm::vec3(c) * c.a, c.a}; }
// Both colours are premultiplied. Amounts combine by what they let through: 0.5 over 0.5 lets a
// quarter through and so covers 0.75.
glm::vec4 over(glm::vec4 below, glm::vec4 above) {
  return {glm::vec3(below) * (1.0f - above.a) + glm::vec3(above), 1.0f - (1.0f - below.a) * (1.0f - above.a)};
}
// Back to plain colour and amount, as the shaders' mix takes them; a zero amount would divide by
// zero.
glm::vec4 straight(glm::vec4 p) { return p.a > 0.0f ? glm::vec4(glm::vec3(p) / p.a, p.a) : glm::vec4(0.0f); }

}  // namespace

// Returns the tint to mix into whatever is drawn behind the widgets, and fills folded_ for the
// next draw. That draw needs the same widgets and canvas, since it meets the folded pictures in
// this order and leaves them out.
glm::vec4 UiLayer::backdrop(const World& world) {
  folded_.clear();
  widget_draw_order(world, order_);
  scroll_lists(order_, lists_);
  for (SceneObject* o : order_) {
    glm::vec4 clip;
    // A picture clipped by a scroll list does not reach the whole window, so it is drawn normally.
    if (!lists_.empty() && clip_rect(*o, lists_, canvas_, clip)) continue;
    for (auto& c : o->components()) {
      auto* i = component_cast<Image>(c.get());
      if (!i || !i->enabled()) continue;
      const glm::vec4 r = rect_of(*i);
      const glm::vec4 color = button_tint(*o, i->color);
      const bool whole = r.x <= 0.0f && r.y <= 0.0f && r.x + r.z >= canvas_.x && r.y + r.w >= canvas_.y;
      // A pie or a part-filled bar leaves some pixels uncovered, which one tint for the whole
      // window could not show.
      const bool flat = i->fill == "none" || (i->fill == "horizontal" && i->fill_amount >= 1.0f);
      // An opaque picture hides what is below rather than tinting it, so it is drawn as usual.
      if (whole && flat && color.a > 0.0f && color.a < 1.0f) folded_.push_back({i, premultiplied(color)});
    }
  }
  // Each picture's tint is what lies over it: the ones drawn after it, laid in order.
  glm::vec4 above(0.0f);
  for (auto it = folded_.rbegin(); it != folded_.rend(); ++it) {
    // Going backwards, each entry ends up with its own picture and all those after it. Two black
    // ones at 0.5 give 0.5 for the later and 0.75 for the earlier, which is also what is returned.
    above = over(it->tint, above);
    it->tint = above;
  }
  return straight(above);
}

// A scene's texts are rendered when it loads, hidden ones too, so that opening a panel later
// costs no font work; each keeps its texture while its object exists.
void UiLayer::draw(const World& world) {
  // The mark that render_text and keep_text write and end_pass compares. draw_overlay does not
  // advance it.
  ++frame_;
  const int scene = engine_running() ? engine().scenes->current_scene_index() : 0;
  // True on the first draw in a scene, when hidden texts are rendered as well.
  const bool new_scene = scene != prepared_scene_;
  prepared_scene_ = scene;
  begin_pass();
  widget_draw_order(world, order_);
  scroll_lists(order_, lists_);
  std::size_t next_fold = 0;
  // What comes before the first folded picture lies under all of them, so it starts with the full
  // tint.
  tint_ = folded_.empty() ? glm::vec4(0.0f) : straight(folded_.front().tint);
  for (SceneObject* o : order_) {
    glm::vec4 clip;
    // Set for each object, so one outside a list does not inherit the clip of the object before.
    if (!lists_.empty()) scissor(clip_rect(*o, lists_, canvas_, clip) ? &clip : nullptr);
    for (auto& c : o->components()) {
      if (!c->enabled()) continue;
      if (auto* i = component_cast<Image>(c.get())) {
        // Not drawn: its colour is already mixed into everything below it.
        if (next_fold < folded_.size() && folded_[next_fold].image == i) {
          // Later widgets lie over it; only the pictures after it tint them.
          ++next_fold;
          tint_ = next_fold < folded_.size() ? straight(folded_[next_fold].tint) : glm::vec4(0.0f);
        } else {
          draw_image(*i);
        }
      } else if (auto* b = component_cast<Button>(c.get())) {
        draw_button(*b);
      } else if (auto* s = component_cast<Slider>(c.get())) {
        draw_slider(*s);
      } else if (auto* t = component_cast<Text>(c.get())) {
        draw_text(*t);
      }
    }
  }
  // Used up here, so a later draw without a new backdrop shows these pictures in the normal way.
  // The zero tint keeps the focus outline and the overlay untinted.
  folded_.clear();
  tint_ = glm::vec4(0.0f);
  scissor(nullptr);
  world.for_each_object([&](SceneObject& o) {
    // Shown texts were marked when drawn, so only hidden or disabled ones need keeping here.
    const bool shown = o.active_in_hierarchy();
    for (auto& c : o.components())
      if (auto* t = component_cast<Text>(c.get()); t && (!shown || !t->enabled())) keep_text(*t, new_scene);
  });
  keep_staged_texts(world);
  // After the scissor is off and the texts are marked, as it sets a scissor of its own and reads
  // the text cache. The outline follows and lies over all widgets.
  warm_up();
  draw_focus();
  end_pass(texts_);
}

// Without `render` it only marks a texture that exists and never makes one, so a hidden text whose
// words changed keeps its old picture until it is drawn.
void UiLayer::keep_text(const Text& t, bool render) {
  if (render && !t.text.empty()) {
    render_text(texts_[&t], t.text, std::max(1, static_cast<int>(std::lround(t.font_size * scale_))));
  } else if (auto it = texts_.find(&t); it != texts_.end()) {
    it->second.used = frame_;
  }
}

void UiLayer::keep_staged_texts(const World& world) {
  const std::vector<ObjectId>& staged = staged_.begin(world);
  for (std::size_t i = 0; i < staged.size(); ++i) {
    // take() is asked only at the object whose turn it is; the others just keep what they have. An
    // id whose object is gone is skipped.
    const bool render = i == staged_.next() && staged_.take();
    if (const SceneObject* o = world.get(staged[i]))
      for (auto& c : o->components())
        if (auto* t = component_cast<Text>(c.get())) keep_text(*t, render);
  }
}

// Draws once, unseen, with each mix of program, blending and texture kind not used so far, so that
// a driver's work on first use does not fall in the frame that opens a panel. The work is spread
// over frames by a small budget.
void UiLayer::warm_up() {
  constexpr auto kBudget = std::chrono::milliseconds(3);
  if (staged_.round() != warm_round_) {
    warm_round_ = staged_.round();
    warm_done_ = false;
  }
  // Waits for the staged texts, because their textures show which kinds will be needed.
  if (warm_done_ || !staged_.done()) return;
  // Shapes are listed blended only, as shape() never draws them otherwise, while flat fills come
  // both ways. Texts of the same kind share one entry in used_, so the repeats are skipped.
  std::vector<std::pair<Pipeline, GLuint>> wanted{
      {{flat_.program.id(), false, 0}, 0}, {{flat_.program.id(), true, 0}, 0}, {{shape_.program.id(), true, 0}, 0}};
  if (icons_) wanted.push_back({{textured_.program.id(), true, textures_.sides(icons_)}, icons_});
  for (const auto& [text, t] : texts_)
    if (t.texture) wanted.push_back({{textured_.program.id(), true, texture_sides(t.width, t.height)}, t.texture});
  glEnable(GL_SCISSOR_TEST);
  // An empty scissor box lets the draws run without changing a pixel.
  glScissor(0, 0, 0, 0);
  const auto until = std::chrono::steady_clock::now() + kBudget;
  // Taken as finished until the budget runs out; the next frame then starts over and passes
  // quickly over what is in used_.
  warm_done_ = true;
  for (const auto& [p, texture] : wanted) {
    if (used_.count(p)) continue;
    // Checked between draws, so a single slow one can still run past the limit.
    if (std::chrono::steady_clock::now() >= until) {
      warm_done_ = false;
      break;
    }
    used_.insert(p);
    glUseProgram(p.program);
    const bool shaped = p.program == shape_.program.id();
    if (shaped != shape_bound_) {
      shape_bound_ = shaped;
      glBindVertexArray(shaped ? shape_vao_ : vao_);
    }
    if (p.blended)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    if (texture) glBindTexture(GL_TEXTURE_2D, texture);
    // A strip squeezed to a point, long enough for four vertices of the wider layout.
    vertices_.assign(4 * kShapeFloats, 0.0f);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The driver does part of the work when it runs the draw: the budget counts it.
    glFinish();
    vertices_.clear();
    // The program was switched without use(), so the record is cleared and the next draw selects
    // its own again.
    current_ = nullptr;
    blending_ = p.blended;
  }
  glDisable(GL_SCISSOR_TEST);
}

// Overlay texts live for the frames that draw them; their cache is keyed by the text.
void UiLayer::draw_overlay(const std::vector<OverlayItem>& items) {
  // With no items but texts still cached it goes on, so that end_pass can free them.
  if (items.empty() && overlay_texts_.empty()) return;
  begin_pass();
  for (const OverlayItem& item : items) {
    // The window's own panels: rows and buttons rounded, with no shadow to stack up in a list.
    shape(item.rect, item.color, ui_style::rounded(std::min(ui_style::kButtonRadius, item.rect.w / 4)));
    if (item.text.empty()) continue;
    int pixel_size = std::max(1, static_cast<int>(std::lround(item.font_size * scale_)));
    // Rows with the same words share an entry; render_text renders it again when the size differs.
    TextTexture& tex = overlay_texts_[item.text];
    if (render_text(tex, item.text, pixel_size))
      blit_text(tex, {item.rect.x + 10, item.rect.y, item.rect.z - 20, item.rect.w}, "left", item.text_color);
  }
  end_pass(overlay_texts_);
}

// True while another finger, mouse or the pad holds this button, so that it is pressed once by the
// first and released by the last.
bool UiLayer::held_by_other(long long pointer, const Button* b) const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [&](const auto& p) { return p.first != pointer && p.second.button.get() == b; });
}

void UiLayer::pointer_down(const World& world, long long pointer, glm::vec2 pixel) {
  // Touching the screen takes the focus outline away, as the pad is no longer in use.
  if (pointer != kPadFocus) focused_ = Ref<Button>();
  // Ends whatever this pointer still held, in case its release never arrived; otherwise the old
  // button would stay pressed.
  pointer_up(pointer, pixel);
  glm::vec2 p = to_canvas(pixel);
  widget_draw_order(world, order_);
  Hit hit = hit_test(order_, canvas_, p);
  Button* hit_button = hit.button;
  Slider* hit_slider = hit.slider;
  // Joins the hold without calling press() again, so no second press is reported.
  if (hit_button && held_by_other(pointer, hit_button)) {
    pointers_[pointer].button = hit_button;
  } else if (hit_button && hit_button->press()) {
    pointers_[pointer].button = hit_button;
    touched(Touch::Press, *hit_button);
  }
  // The slider jumps to the pointer at once instead of waiting for a move.
  if (hit_slider) {
    pointers_[pointer].slider = hit_slider;
    drag_slider(*hit_slider, p);
  }
}

// The handle's middle follows the pointer. With a track from 100, 200 wide, and a handle of 20, a
// pointer at 200 gives (200 - 100 - 10) / 180 = 0.5. A handle as wide as its track leaves no
// travel and gives the lowest value.
void UiLayer::drag_slider(Slider& s, glm::vec2 canvas) {
  glm::vec4 r = rect_of(s);
  const Widget* own_handle = s.handle ? s.handle->get<Widget>() : nullptr;
  float handle = own_handle ? own_handle->rect.z : std::min(r.w, r.z);
  float travel = r.z - handle;
  float t = travel > 0 ? std::clamp((canvas.x - r.x - handle / 2) / travel, 0.0f, 1.0f) : 0.0f;
  s.set_value(s.min_value + t * (s.max_value - s.min_value));
  touched(Touch::Slide, s);
}

void UiLayer::touched(Touch what, const Widget& w) {
  if (on_touch) on_touch(what, w);
}

// Only sliders follow a move. A held button stays pressed when the pointer leaves it, and
// pointer_up decides whether that was a click.
void UiLayer::pointer_move(long long pointer, glm::vec2 pixel) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  if (Slider* s = it->second.slider.get()) drag_slider(*s, to_canvas(pixel));
}

void UiLayer::pointer_up(long long pointer, glm::vec2 pixel) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  Button* b = it->second.button.get();
  Slider* s = it->second.slider.get();
  // Erased before any callback runs, so one that changes pointers_ cannot spoil the iterator, and
  // the check for other holders sees the state after this release.
  pointers_.erase(it);
  if (s) {
    s->let_go();
    touched(Touch::Slide, *s);
  }
  // While another pointer holds the button it stays pressed, and the last one to let go decides.
  if (!b || held_by_other(pointer, b)) return;
  // The pad has no position, so its release always counts as over the button.
  bool over = pointer == kPadFocus || inside_rect(rect_of(*b), to_canvas(pixel));
  if (!b->release()) return;
  // click() is called only when the pointer is over the button. Sliding off before letting go, or
  // a click that is not accepted, is reported as a plain release.
  touched(over && b->click() ? Touch::Click : Touch::Release, *b);
}

// Moves the focus through the buttons that take input and wraps at both ends. The list is built
// anew each time, so buttons that came or went need no upkeep.
void UiLayer::focus_step(const World& world, int step) {
  std::vector<Button*> buttons;
  for (Button* b : world.find_all<Button>())
    if (b->accepts_input()) buttons.push_back(b);
  if (buttons.empty()) {
    focused_ = Ref<Button>();
    return;
  }
  // Reading order: rows from the top by their upper edge, then left to right.
  std::stable_sort(buttons.begin(), buttons.end(), [&](Button* a, Button* b) {
    glm::vec4 ra = rect_of(*a), rb = rect_of(*b);
    float ta = ra.y + ra.w, tb = rb.y + rb.w;
    // Upper edges within one unit count as the same row, so small rounding differences in the
    // layout do not change the order.
    if (std::abs(ta - tb) > 1.0f) return ta > tb;
    return ra.x < rb.x;
  });
  auto current = std::find(buttons.begin(), buttons.end(), focused_.get());
  int n = static_cast<int>(buttons.size());
  // Without a focus, a forward step starts at the first button and a backward one at the last.
  // Adding n before the second remainder handles negative steps: from 0 by -1 among 3 buttons
  // gives 2.
  int index = current == buttons.end() ? (step > 0 ? 0 : n - 1)
                                       : ((static_cast<int>(current - buttons.begin()) + step) % n + n) % n;
  focused_ = buttons[static_cast<std::size_t>(index)];
  // The focused button may lie in a list, outside the part on show.
  scroll_into_view(focused_->scene_object(), canvas_);
}

// The pad's counterpart of pointer_down, with the same sharing of a button that another pointer
// holds.
void UiLayer::focus_press() {
  Button* b = focused_.get();
  if (!b || !b->accepts_input()) return;
  if (held_by_other(kPadFocus, b)) {
    pointers_[kPadFocus].button = b;
  } else if (b->press()) {
    pointers_[kPadFocus].button = b;
    touched(Touch::Press, *b);
  }
}

// The position is not used, since pointer_up does not look at it for the pad.
void UiLayer::focus_release() { pointer_up(kPadFocus, {0.0f, 0.0f}); }

}  // namespace hl
