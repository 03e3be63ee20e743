/*
 * Gathers the shell's start-up data into one value, computing the default icon pixel by pixel
 * instead of loading an image.
 */
#include "app/shell_context.h"

#include <cmath>

namespace qv::app {

// A rounded teal square with a white ring: the product mark at tray size.
WindowIcon build_default_window_icon() {
  // Zeroed first, so the pixels skipped below keep alpha 0 and stay transparent.
  WindowIcon icon{};
  const double centre = (kWindowIconSize - 1) / 2.0;
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) {
      std::uint8_t* pixel = &icon[static_cast<std::size_t>((y * kWindowIconSize + x) * 4)];
      // How far the pixel lies beyond a core reaching 10 from the centre, 15.5; corners round at
      // 5. On a middle row x = 0 gives 5.5, and 30.25 exceeds 25, so it is skipped; x = 1 gives
      // 4.5 and is filled.
      const double dx = std::max(std::abs(x - centre) - 10.0, 0.0);
      const double dy = std::max(std::abs(y - centre) - 10.0, 0.0);
      const bool inside_square = dx * dx + dy * dy <= 25.0;
      if (!inside_square) continue;
      const double radius = std::hypot(x - centre, y - centre);
      const bool on_ring = radius >= 6.5 && radius <= 10.0;
      const bool on_tail = x >= 17 && y >= 17 && x - y >= -2 && x - y <= 2 && x <= 24;
      if (on_ring || on_tail) {
        pixel[0] = 255, pixel[1] = 255, pixel[2] = 255;
      } else {
        pixel[0] = 13, pixel[1] = 148, pixel[2] = 136;
      }
      pixel[3] = 255;
    }
  }
  return icon;
}

ShellContext build_shell_context(platform::EmbeddedFileTable files) {
  ShellContext context;
  context.configuration = platform::build_shell_configuration();
  // Only the address is kept, so the package record must outlive the context.
  context.package = &support::package_info();
  context.default_window_icon = build_default_window_icon();
  context.files = files;
  return context;
}

}  // namespace qv::app
