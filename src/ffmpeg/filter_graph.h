#pragma once

#include <string>

#include "lib/result.h"

namespace reelwise::ffmpeg {

// Checks a filter graph (the value of "-vf") against the filters the argument builder uses:
// scale, fps, split, palettegen and paletteuse, joined by "," and ";" and linked by labels such
// as [a]. Each setting is a number, a size expression of the form min(iw,720), or one of the
// fixed words the builder writes (flags=lanczos). No other filter runs, so none can open a file
// or an address (movie, amovie), and nothing is escaped or read from elsewhere. Refuses with a
// text naming what is not allowed.
Status check_filter_graph(const std::string& graph);

}  // namespace reelwise::ffmpeg
