// The cut of an animation frame: only the stored part of a frame lies in the sheet, the rest of the
// frame being transparent.
#pragma once

#include "engine/graphics/anim_sequence.h"

struct TSpriteState;

// Points the draw state at the frame's stored picture in the sheet, moving the anchor so that the
// picture lands where it lies in the whole frame. A source rectangle the caller gives (any numbers)
// is in frame pixels. False when nothing stored is inside it (only transparent pixels would be
// drawn). The stored picture lies inside the frame and the sheet (AnimSequence::RefuseBoxesOutside).
bool CutToStoredPicture(const AnimFrame& frame, TSpriteState* state);
