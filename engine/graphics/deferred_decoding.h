// Decoding put off at the start. The first screen loads pictures its first frame does not show (those under
// the card that covers it for a moment): until the display has drawn its first frame, a PNG without a mask is
// read to its size only, and its pixels are decoded when the picture is first drawn or read, or in the idle
// time after that frame.
#pragma once

class TDxTextureData;

void DeferPictureDecoding(bool deferred);
bool IsPictureDecodingDeferred();

// The texture data whose pixels wait, oldest first; each leaves the list once decoded, released or destroyed.
void AddDeferredPicture(TDxTextureData* data);
void RemoveDeferredPicture(TDxTextureData* data);
// Once the decoding is no longer put off, decodes the picture that has waited longest; false when none waits.
bool DecodeDeferredPicture();
