/*
 * Keeps the deferral switch and the queue of waiting texture data in the shared graphics state;
 * each DecodeDeferredPicture call decodes only the front entry and relies on DecodeWaitingPixels
 * to take it off the queue.
 */
#include "engine/graphics/deferred_decoding.h"

#include <algorithm>

#include "engine/graphics/graphics_state.h"
#include "engine/graphics/texture_data.h"

void DeferPictureDecoding(bool deferred) { GetGraphicsState().decodingDeferred = deferred; }

bool IsPictureDecodingDeferred() { return GetGraphicsState().decodingDeferred; }

void AddDeferredPicture(TDxTextureData* data) { GetGraphicsState().deferredPictures.push_back(data); }

void RemoveDeferredPicture(TDxTextureData* data) {
    std::deque<TDxTextureData*>& waiting = GetGraphicsState().deferredPictures;
    // Removes every copy of the pointer; a pointer not queued leaves the queue unchanged.
    waiting.erase(std::remove(waiting.begin(), waiting.end(), data), waiting.end());
}

bool DecodeDeferredPicture() {
    GraphicsState& state = GetGraphicsState();
    std::deque<TDxTextureData*>& waiting = state.deferredPictures;
    if (state.decodingDeferred || waiting.empty()) return false;  // the first frame comes first
    waiting.front()->DecodeWaitingPixels();  // takes it out of the list
    return true;
}
