// Rendering an animation description to the files the engine loads: one picture sheet holding
// every frame and the animation XML that cuts it into frames and carries the action script.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/assetpipe/anim_description.h"
#include "tools/assetpipe/frame_crop.h"

namespace assetpipe {

// Where each frame's stored box sits in the sheet.
struct SheetLayout {
    int width = 0, height = 0;  // the sheet's size
    std::vector<FrameBox> boxes;  // in frame pixels, one per frame
    std::vector<std::pair<int, int>> places;  // each box's top left in the sheet
};

// Kept between frames so texture filtering never mixes neighbours.
constexpr int kFrameGap = 2;
// The largest surface the engine accepts for a normal texture.
constexpr int kMaxSheetSide = 1024;

// Packs the boxes in rows, tallest first, into the smallest surface (of those the squarest); false
// when they do not fit the largest sheet.
bool PackSheet(const std::vector<FrameBox>& boxes, SheetLayout* layout);

// The animation XML: the sheet's file name, one frame element per frame with its place in the
// sheet, its size, the place and size of its stored box when that is not the whole frame, the
// registration point, and the action script.
std::string AnimationXml(const AnimDescription& description, const std::string& name, const std::string& sheetFile,
                         const SheetLayout& layout);

// Renders the description at descriptionPath into xmlPath and, beside it, the sheet
// "<stem>.png" (stem: the XML's file name without ".xml"). With a depfile path, also writes there
// the make rule naming the SVG the XML depends on, so a build reruns it when the SVG changes.
bool RenderAnimation(const std::string& descriptionPath, const std::string& xmlPath, const std::string& depfilePath,
                     std::string* error);

}  // namespace assetpipe
