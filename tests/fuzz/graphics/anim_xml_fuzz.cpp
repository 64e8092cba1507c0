// Animation descriptions in XML from outside: read the frame list, refuse the frames that lie outside
// the sheet the description names (its "img" size), and cut every frame for drawing, plain, mirrored
// and through the source rectangle the description's own numbers give.
#include <cstddef>
#include <cstdint>

#include "engine/core/files/xml.h"
#include "engine/graphics/anim_frame_cut.h"
#include "engine/graphics/anim_sequence.h"
#include "engine/graphics/sprite_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TXmlNode root;
    root.LoadText(reinterpret_cast<const char*>(data), size);
    AnimSequence sequence;
    sequence.file = "fuzz.xml";
    if (!sequence.ParseXml(root)) return 0;
    sequence.RefuseBoxesOutside(sequence.w, sequence.h);
    const TRect source(sequence.regx, sequence.regy, sequence.maxWidth, sequence.maxHeight);
    const uint32_t drawings[] = {0, TSpriteState::kMirrorX | TSpriteState::kMirrorY, TSpriteState::kUseSourceRect,
                                 TSpriteState::kUseSourceRect | TSpriteState::kMirrorX};
    int cut = 0;
    for (const AnimFrame& frame : sequence.frames) {
        if (frame.w == 0) continue;  // drawn whole, never cut
        for (uint32_t flags : drawings) {
            TSpriteState state;
            state.flags = flags;
            state.sourceRect = source;
            cut += CutToStoredPicture(frame, &state) ? 1 : 0;
        }
    }
    return cut < 0;
}
