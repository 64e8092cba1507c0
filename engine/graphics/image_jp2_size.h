// The size marker of a JPEG-2000 picture, read ahead of the decoder, which sets up every tile the
// header names before it answers.
#pragma once

#include "engine/graphics/image_decode.h"

// Whether the decoder may have the picture: one no larger than kMaxImageSide each way, of 1 to 4
// components, cut into at most 1,024 tiles. boxed: a JP2 box file, else a bare codestream. Leaves the
// source at its start.
bool Jp2SizeIsDecodable(TImageSource& source, bool boxed);
