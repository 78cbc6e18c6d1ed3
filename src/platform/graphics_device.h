#pragma once

#include <filesystem>

namespace reelwise::platform {

// Whether the computer has a graphics device that programs draw with: a DRM render node
// ("renderD128" and so on) in `devices`, the system's folder of them. Without one, every OpenGL
// here is a software one, drawing with the processor.
bool has_render_node(const std::filesystem::path& devices = "/dev/dri");

}  // namespace reelwise::platform
