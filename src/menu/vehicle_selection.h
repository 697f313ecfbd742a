// The simpler showroom: its own balance "Score", its own selection, ownership of trucks 0
// to 4 checked every frame.
#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace hl {
class Text;
}

class VehicleSelection : public hl::Behaviour {
  HL_CLASS(VehicleSelection, hl::Behaviour)
 public:
  hl::Ref<hl::Text> TotalScoreText, CarPriceText;
  int TotalScore = 0;
  std::vector<int> TotalCarPrice;
  std::vector<hl::ObjectRef> TotalCars;
  int CarIndex = 0;
  hl::ObjectRef NoCashPanel, Lock, CarBuy, Play;
  bool CarLock = true;

  std::string content_error() const override;
  void on_enable() override;
  void update() override;
  void RightBtn();
  void LeftBtn();
  void PlayBtn();
  void BuyBtn();
  void BuyAllCars();

 private:
  void step(int delta);
};
