#pragma once

namespace reelwise::shell {

// Starts GTK on the display, as gtk_init_check does; false when there is no display. On a
// computer without a graphics device GTK starts with its OpenGL turned off, and WebKit then
// draws the page with the processor, without compositing: every OpenGL there is a software one,
// and setting one up for the window and for the web view's compositing cost ~25 ms of every
// start (a tenth of the time to the first frame) and processor time on every frame, for
// pictures the processor paints anyway. A GDK_GL the user set is left in charge. Must run
// before any thread starts, since it changes the environment for a moment.
bool start_toolkit(int* argc, char*** argv);

}  // namespace reelwise::shell
