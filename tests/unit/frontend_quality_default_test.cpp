// The quality a first launch starts at: low where the processor draws, high on a graphics
// processor, low when the driver will not say.
#if HAULAGE_HAS_WINDOW
#include <gtest/gtest.h>

#include "frontend/quality_default.h"

namespace hl::test {
namespace {

TEST(QualityDefault, FollowsWhetherTheDriverDrawsInSoftware) {
  struct Case {
    const char* renderer;
    int quality;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", kQualityLow},
      {"Software Rasterizer (SWRAST)", kQualityLow},
      {"softpipe", kQualityLow},
      {"LLVMPIPE", kQualityLow},
      {"", kQualityLow},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", kQualityHigh},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kQualityHigh},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", kQualityHigh},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(default_quality(c.renderer), c.quality) << c.renderer;
    EXPECT_EQ(is_software_renderer(c.renderer), c.quality == kQualityLow) << c.renderer;
  }
}

}  // namespace
}  // namespace hl::test
#endif
