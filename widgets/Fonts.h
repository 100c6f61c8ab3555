#pragma once

#include <QString>

// The window designs name Windows faces (Tahoma, MS Sans Serif, Segoe UI,
// Trebuchet MS, Museo Sans 500). Where a face is missing, this maps it to a
// free face at the same pixel size. Call once after the application object
// exists and before any window is built.
void installFontSubstitutes();

// The face that stands for a design's face on this machine: the face itself
// where the system has it, else its first substitute that it has. Asking for
// that face directly spares Qt the search for a missing face's fallbacks,
// which costs more than loading the face. Before installFontSubstitutes(), or
// for a face the designs do not name, the face as given.
QString designFace(const QString &face);
