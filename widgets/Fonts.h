#pragma once

// The window designs name Windows faces (Tahoma, MS Sans Serif, Segoe UI,
// Trebuchet MS, Museo Sans 500). Where a face is missing, this maps it to a
// free face at the same pixel size. Call once after the application object
// exists and before any window is built.
void installFontSubstitutes();
