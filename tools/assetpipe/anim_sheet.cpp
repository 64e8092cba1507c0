/*
 * Turns an animation description into a packed PNG sheet and an XML file that cuts the sheet into
 * frames. RenderAnimation reads and parses the description, loads its SVG and, for each frame,
 * poses the listed elements and renders them. A frame whose drawing reaches a side not declared as
 * bleed is rejected. When there is more than one frame, each is trimmed to its visible box;
 * PackSheet then tries every row width to find the smallest sheet, and ComposeSheet copies the
 * boxes in. Finally the sheet, the XML and an optional make depfile are written, and every failure
 * is reported through the one error string.
 */
#include "tools/assetpipe/anim_sheet.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/assetpipe/frame_border.h"
#include "tools/assetpipe/svg_document.h"

namespace fs = std::filesystem;

namespace assetpipe {

namespace {

// Escapes the characters that would break element text or a double-quoted attribute; apostrophes
// pass through, since every attribute written here uses double quotes.
std::string XmlEscape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

bool ReadText(const std::string& path, std::string* text, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Failure is detected only at the flush, so a path that cannot be opened and a failed write
    // give the same message.
    if (!out.flush()) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// "target: dependency" with blanks escaped as make reads them.
std::string DepfileRule(const std::string& target, const std::string& dependency) {
    auto escape = [](const std::string& path) {
        std::string escaped;
        for (char c : fs::absolute(path).lexically_normal().string()) {
            if (c == ' ' || c == '#' || c == '\\') escaped += '\\';
            escaped += c;
        }
        return escaped;
    };
    return escape(target) + ": " + escape(dependency) + "\n";
}

// False, saying where, when the frame's drawing reaches a side of the frame it may not.
bool InsideItsFrame(const AnimDescription& d, cairo_surface_t* image, int frame, std::string* error) {
    // TouchedSides yields a side bitmask; clearing the declared bleed sides leaves only the sides
    // the drawing may not reach.
    unsigned cut = TouchedSides(image) & ~d.bleedSides;
    if (!cut) return true;
    *error = "frame " + std::to_string(frame) + " is cut by its frame at the " + SideNames(cut) +
             " (draw it inside the frame, or add 'bleed " + SideNames(cut) + "' where that is meant)";
    return false;
}

// Renders every frame of the description; empty on failure.
std::vector<Surface> RenderFrames(const AnimDescription& d, SvgDocument& document, std::string* error) {
    std::vector<Surface> frames;
    // Frame numbers start at 1 here, and that same number goes to PoseAt and into any error
    // message.
    for (int frame = 1; frame <= d.frameCount; ++frame) {
        // All elements are posed before each render, so each frame shows its own track values.
        for (const auto& [id, tracks] : d.elements) document.Pose(id, PoseAt(tracks, frame));
        Surface image = document.Render(d.width, d.height, error);
        // One failed frame discards every frame rendered so far; the caller reads an empty vector
        // as failure.
        if (!image || !InsideItsFrame(d, image.get(), frame, error)) return {};
        frames.push_back(std::move(image));
    }
    return frames;
}

// The part of each frame the sheet keeps. A one-frame sheet stays whole: the game also shows it as a
// plain picture (a button's graphics, an icon), which knows nothing of a cut.
std::vector<FrameBox> StoredBoxes(const AnimDescription& d, const std::vector<Surface>& frames) {
    std::vector<FrameBox> boxes;
    for (const Surface& frame : frames)
        boxes.push_back(frames.size() > 1 ? VisibleBox(frame.get()) : FrameBox{0, 0, d.width, d.height});
    return boxes;
}

// Copies each frame's stored box to its place in a new sheet.
Surface ComposeSheet(const std::vector<Surface>& frames, const SheetLayout& layout) {
    // An ARGB32 image surface starts fully transparent, so the gaps between boxes stay clear.
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.width, layout.height));
    cairo_t* cr = cairo_create(sheet.get());
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameBox& box = layout.boxes[i];
        const auto [x, y] = layout.places[i];
        // The frame is offset by its box's origin so that the box's top left lands at (x, y); a
        // box at (10, 4) placed at (0, 0) shifts the frame by (-10, -4).
        cairo_set_source_surface(cr, frames[i].get(), x - box.x, y - box.y);
        cairo_rectangle(cr, x, y, box.w, box.h);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return sheet;
}

// The boxes in rows no wider than rowWidth, tallest first; the layout's size is what they cover.
void PackRows(const std::vector<FrameBox>& boxes, int rowWidth, SheetLayout* layout) {
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // stable_sort keeps frames of equal height in frame order, so the same boxes always give the
    // same layout.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].h > boxes[b].h; });
    layout->boxes = boxes;
    layout->places.assign(boxes.size(), {0, 0});
    layout->width = layout->height = 0;
    int x = 0, rowTop = 0, rowHeight = 0;
    for (size_t i : order) {
        // The x > 0 test places a box wider than rowWidth alone at the start of a row, so every
        // box is placed; the layout's width then exceeds rowWidth.
        if (x > 0 && x + boxes[i].w > rowWidth) {
            rowTop += rowHeight + kFrameGap;
            x = rowHeight = 0;
        }
        layout->places[i] = {x, rowTop};
        x += boxes[i].w + kFrameGap;
        rowHeight = std::max(rowHeight, boxes[i].h);
        // x already includes a trailing gap, which is taken off: two boxes 30 wide give x = 64 and
        // a width of 62.
        layout->width = std::max(layout->width, x - kFrameGap);
        layout->height = std::max(layout->height, rowTop + rowHeight);
    }
}

}  // namespace

bool PackSheet(const std::vector<FrameBox>& boxes, SheetLayout* layout) {
    long bestArea = 0;
    int bestSide = 0;
    // Every row width from 1 up to the limit is tried; narrow widths give tall stacks, which the
    // size check then drops.
    for (int rowWidth = 1; rowWidth <= kMaxSheetSide; ++rowWidth) {
        SheetLayout candidate;
        PackRows(boxes, rowWidth, &candidate);
        if (candidate.width > kMaxSheetSide || candidate.height > kMaxSheetSide) continue;
        // The smallest surface, and of those the squarest.
        long area = static_cast<long>(candidate.width) * candidate.height;
        int side = std::max(candidate.width, candidate.height);
        // bestArea is zero until a candidate fits, so the first fitting one is taken. After that,
        // a candidate must have a smaller area, or an equal area with a smaller longest side:
        // 80x50 beats 100x40, both 4000.
        if (bestArea && (area > bestArea || (area == bestArea && side >= bestSide))) continue;
        bestArea = area;
        bestSide = side;
        *layout = std::move(candidate);
    }
    // False when no row width fits the limit, e.g. with a box taller than the limit, and also for
    // an empty box list, whose area is 0.
    return bestArea > 0;
}

std::string AnimationXml(const AnimDescription& d, const std::string& name, const std::string& sheetFile,
                         const SheetLayout& layout) {
    // Without an origin, the registration point is the frame's centre rounded down, e.g. (32, 24)
    // for a 65x48 frame.
    int regx = d.origin ? d.origin->first : d.width / 2;
    int regy = d.origin ? d.origin->second : d.height / 2;
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<animation>\n";
    xml << "  <sequence name=\"" << XmlEscape(name) << "\" source=\"" << XmlEscape(name) << ".anim\">\n";
    xml << "    <img name=\"" << XmlEscape(sheetFile) << "\" w=\"" << layout.width << "\" h=\"" << layout.height
        << "\"/>\n";
    xml << "    <framelist>\n";
    // layout must hold at least frameCount boxes and places, as the layout built in
    // RenderAnimation does, with one per rendered frame.
    for (int i = 0; i < d.frameCount; ++i) {
        const FrameBox& box = layout.boxes[static_cast<size_t>(i)];
        const auto [x, y] = layout.places[static_cast<size_t>(i)];
        // w and h are always the whole frame; the stored box's place and size are added only when
        // the box differs from the whole frame.
        xml << "      <frame name=\"" << (i + 1) << "\" x=\"" << x << "\" y=\"" << y << "\" w=\"" << d.width
            << "\" h=\"" << d.height << "\"";
        if (!(box == FrameBox{0, 0, d.width, d.height}))
            xml << " ox=\"" << box.x << "\" oy=\"" << box.y << "\" cw=\"" << box.w << "\" ch=\"" << box.h << "\"";
        // Only the first frame carries the registration point, which is where ReadAnimation in the
        // contact sheet code looks for it.
        if (i == 0) xml << " regx=\"" << regx << "\" regy=\"" << regy << "\"";
        xml << "/>\n";
    }
    xml << "    </framelist>\n";
    xml << "    <script>\n" << XmlEscape(ActionScript(d)) << "    </script>\n";
    xml << "  </sequence>\n</animation>\n";
    return xml.str();
}

bool RenderAnimation(const std::string& descriptionPath, const std::string& xmlPath, const std::string& depfilePath,
                     std::string* error) {
    std::string text;
    if (!ReadText(descriptionPath, &text, error)) return false;
    AnimDescription description;
    if (!ParseAnimDescription(text, &description, error)) {
        *error = descriptionPath + ": " + *error;
        return false;
    }
    SvgDocument document;
    // The SVG path is taken relative to the description's folder, not to the working directory.
    std::string svgPath = (fs::path(descriptionPath).parent_path() / description.svg).string();
    if (!document.Load(svgPath, error) || !document.PrepareElements(description.elements, error)) return false;
    std::vector<Surface> frames = RenderFrames(description, document, error);
    if (frames.empty()) {
        *error = descriptionPath + ": " + *error;
        return false;
    }
    std::vector<FrameBox> boxes = StoredBoxes(description, frames);
    SheetLayout layout;
    if (!PackSheet(boxes, &layout)) {
        *error = descriptionPath + ": the " + std::to_string(description.frameCount) + " frames do not fit a " +
                 std::to_string(kMaxSheetSide) + " pixel sheet";
        return false;
    }
    Surface sheet = ComposeSheet(frames, layout);

    fs::path xml(xmlPath);
    std::error_code ignored;
    // A folder that cannot be created is not reported here; the PNG write below then fails with
    // its own message.
    if (xml.has_parent_path()) fs::create_directories(xml.parent_path(), ignored);
    std::string stem = xml.stem().string();
    // The sheet is named after the XML's stem and written beside it (out/hero.xml gives
    // out/hero.png), and the XML refers to it by bare file name.
    std::string sheetFile = stem + ".png";
    if (cairo_surface_write_to_png(sheet.get(), (xml.parent_path() / sheetFile).c_str()) != CAIRO_STATUS_SUCCESS) {
        *error = "cannot write " + (xml.parent_path() / sheetFile).string();
        return false;
    }
    if (!WriteText(xmlPath, AnimationXml(description, stem, sheetFile, layout), error)) return false;
    // An empty depfile path means no depfile is wanted; the rule lists only the SVG as a
    // dependency, not the description itself.
    return depfilePath.empty() || WriteText(depfilePath, DepfileRule(xmlPath, svgPath), error);
}

}  // namespace assetpipe
