// The look every widget shares: the palette the window's own colours come from, and the corners,
// edges, shading and shadows that make a rectangle a panel or a button.
#pragma once

#include <glm/glm.hpp>

namespace hl::ui_style {

// The palette. Scenes name their widgets' colours from it (docs/ui.md lists it); the window
// draws its own controls in it.
inline const glm::vec4 kPrimary{0.2f, 0.45f, 0.8f, 1.0f};  // a menu's buttons, and a button without a picture
inline const glm::vec4 kControl{0.2f, 0.24f, 0.3f, 0.9f};  // the driving screen's buttons
inline const glm::vec4 kPanel{0.06f, 0.08f, 0.12f, 0.94f};
inline const glm::vec4 kField{0.16f, 0.18f, 0.24f, 1.0f};  // a row or well inside a panel
inline const glm::vec4 kAccent{1.0f, 0.8f, 0.1f, 1.0f};    // coins, marks, the focus
inline const glm::vec4 kGo{0.2f, 0.6f, 0.3f, 1.0f};
inline const glm::vec4 kStop{0.6f, 0.25f, 0.2f, 1.0f};
inline const glm::vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 kTextDim{0.75f, 0.78f, 0.85f, 1.0f};

inline const glm::vec4 kTrack{0.12f, 0.13f, 0.16f, 0.85f};
inline const glm::vec4 kSliderFill{0.35f, 0.65f, 0.95f, 1.0f};
inline const glm::vec4 kHandle{0.95f, 0.95f, 0.95f, 1.0f};
inline const glm::vec4 kFocus = kAccent;

// Shapes, in canvas units (the 1280x720 reference).
constexpr float kPanelRadius = 14.0f;
constexpr float kButtonRadius = 10.0f;
constexpr float kSmallRadius = 4.0f;
// A picture that is no button is a panel, with a rim and a shadow, when it is at least this big
// on both sides, or when it holds widgets (a clock's box, a card) and is at least kBoxMinSide;
// smaller ones (swatches, lamps, marks) only round their corners.
constexpr float kPanelMinSide = 90.0f;
constexpr float kBoxMinSide = 40.0f;
constexpr float kEdge = 1.5f;
constexpr float kFocusOutline = 4.0f;
// A button is lit from above: its rim catches the light the higher it runs (0 none, 1 full);
// pressed, it sinks and its rim is all shadow.
constexpr float kBevel = 0.7f;
// How much darker a button's rim is than its face.
constexpr float kRimDarkening = 0.6f;
// A panel's rim: a faint light line.
inline const glm::vec4 kPanelRim{1.0f, 1.0f, 1.0f, 0.12f};

// A soft shadow all round: how far it reaches outside the box, fading linearly, and how dark it
// is at the box's edge times two.
struct Shadow {
  float blur = 0.0f;
  float alpha = 0.0f;
};
constexpr Shadow kPanelShadow{10.0f, 0.4f};
constexpr Shadow kButtonShadow{5.0f, 0.45f};

// How a rectangle is drawn: its corners, rim, shading and shadow.
struct Look {
  float radius = 0.0f;
  float edge = 0.0f;
  glm::vec4 edge_color{0.0f};
  float bevel = 0.0f;
  Shadow shadow;
};

inline Look rounded(float radius, float edge = 0.0f, glm::vec4 edge_color = glm::vec4(0.0f), float bevel = 0.0f) {
  Look look;
  look.radius = radius;
  look.edge = edge;
  look.edge_color = edge_color;
  look.bevel = bevel;
  return look;
}

}  // namespace hl::ui_style
