// Colour values, pens, brushes and fonts are header-only; this unit anchors the library.
#include "vcl/Graphics.h"
