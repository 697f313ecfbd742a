// Writes the current GL back buffer to a PNG file.
#pragma once

#include <string>

namespace hl {

// Returns an error text, empty on success; never leaves an empty or partial file behind.
std::string save_screenshot(const std::string& file, int width, int height);

}  // namespace hl
