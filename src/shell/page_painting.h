#pragma once

namespace reelwise::shell {

// Has the web process paint the page with the processor rather than through OpenGL, unless the
// environment already says how. The page is a few panels and a list: painting them on the
// processor is quick, while painting through OpenGL first builds a shader program for each new
// kind of drawing, which on a computer without graphics acceleration (a software OpenGL) holds up
// the frames of a screen shown for the first time for a second or more. The layers are still put
// together on the graphics card where there is one. Must run before the first web view exists and
// before any thread starts, since it changes the environment the web process inherits.
void paint_page_on_processor();

}  // namespace reelwise::shell
