/*
 * Draws review pages from a built asset folder, plus two related composite pictures.
 * WriteContactSheets walks the folder once and reads as an animation each XML file that has a
 * sequence with img and framelist. Every PNG that no animation uses as its sheet is kept as a
 * plain picture, and both lists are sorted by asset name. Pictures and then animations are drawn
 * as blocks through PageWriter, which starts a page at the first block, starts a new page when the
 * next block would pass the height limit, and crops each finished page in Flush. WriteScene pastes
 * animations' first frames onto a background by their registration points, and WriteShotSheet
 * tiles screenshots in a grid.
 */
#include "tools/assetpipe/contact_sheet.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "tools/assetpipe/svg_document.h"

namespace fs = std::filesystem;

namespace assetpipe {

namespace {

// Pages are this wide; blocks stack down them up to kPageMaxHeight, and each page is then cropped
// to the height it used.
constexpr int kPageWidth = 1600;
constexpr int kPageMaxHeight = 1800;
constexpr int kMargin = 12;
constexpr int kLabelHeight = 16;
// Each picture gets a column 200 wide holding a 150 pixel square thumbnail, so (1600 - 24) / 200 =
// 7 columns fit on a page.
constexpr int kPictureCellWidth = 200, kPictureBox = 150;
// Frame thumbnails are spaced 4 pixels apart, so (1600 - 24) / 100 = 15 fit in a row, or 7 at the
// large size.
constexpr int kFrameBox = 96;
constexpr int kLargeFrameBox = 200;  // on pages of a few chosen assets

// A frame: its stored part's place in the sheet (x, y), the frame's size, and where that part lies
// in the frame and its size (the whole frame unless the build cut it).
struct FrameRect {
    int x, y, w, h;
    int ox, oy, cw, ch;
};

struct Animation {
    std::string name;  // asset name: path below the folder without ".xml"
    fs::path sheet;
    std::vector<FrameRect> frames;
    int regx = 0, regy = 0;  // the first frame's registration point
};

struct Picture {
    std::string name;
    fs::path file;
};

int IntProp(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    // A missing attribute reads as 0, as does any text atoi cannot parse.
    int number = value ? std::atoi(reinterpret_cast<const char*>(value)) : 0;
    xmlFree(value);
    return number;
}

std::string TextProp(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

xmlNodePtr Child(xmlNodePtr node, const char* name) {
    // A null node is accepted, so lookups can be chained: a missing root or sequence simply yields
    // null further down.
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST name) == 0) return child;
    return nullptr;
}

// The animation an XML file describes; false for any other XML file.
bool ReadAnimation(const fs::path& file, Animation* animation) {
    // NONET keeps the parser off the network; warnings and errors are silenced because every XML
    // file in the folder is tried, and finding one that is not an animation is a normal outcome.
    xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
    if (!doc) return false;
    xmlNodePtr sequence = Child(xmlDocGetRootElement(doc), "sequence");
    xmlNodePtr img = Child(sequence, "img");
    xmlNodePtr list = Child(sequence, "framelist");
    if (img && list) {
        animation->sheet = file.parent_path() / TextProp(img, "name");
        for (xmlNodePtr frame = list->children; frame; frame = frame->next) {
            if (frame->type != XML_ELEMENT_NODE || xmlStrcmp(frame->name, BAD_CAST "frame") != 0) continue;
            // The registration point is read from the first frame element only.
            if (animation->frames.empty()) {
                animation->regx = IntProp(frame, "regx");
                animation->regy = IntProp(frame, "regy");
            }
            int w = IntProp(frame, "w"), h = IntProp(frame, "h");
            // A cw attribute marks a cut frame; otherwise the stored part is the whole frame, and
            // ox and oy read as 0.
            bool cut = xmlHasProp(frame, BAD_CAST "cw") != nullptr;
            animation->frames.push_back({IntProp(frame, "x"), IntProp(frame, "y"), w, h, IntProp(frame, "ox"),
                                         IntProp(frame, "oy"), cut ? IntProp(frame, "cw") : w,
                                         cut ? IntProp(frame, "ch") : h});
        }
    }
    xmlFreeDoc(doc);
    // A file with no frame elements does not count as an animation.
    return !animation->frames.empty();
}

std::string AssetName(const fs::path& file, const fs::path& root) {
    fs::path relative = fs::relative(file, root);
    // root/ui/button.png gives ui/button, with forward slashes on every platform.
    return (relative.parent_path() / relative.stem()).generic_string();
}

// Whether name starts with one of the prefixes; every name does when there are none.
bool Chosen(const std::string& name, const std::vector<std::string>& prefixes) {
    // rfind(prefix, 0) can match only at position 0, which makes it a prefix test.
    return prefixes.empty() || std::any_of(prefixes.begin(), prefixes.end(),
                                           [&](const std::string& prefix) { return name.rfind(prefix, 0) == 0; });
}

void Collect(const fs::path& root, const std::vector<std::string>& prefixes, std::vector<Picture>* pictures,
             std::vector<Animation>* animations) {
    std::set<fs::path> sheets;
    std::vector<fs::path> pngs;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& file = entry.path();
        if (file.extension() == ".png") pngs.push_back(file);
        Animation animation;
        if (file.extension() == ".xml" && ReadAnimation(file, &animation)) {
            animation.name = AssetName(file, root);
            // Sheets are recorded even for animations that were not chosen, so their PNGs never
            // appear as pictures.
            sheets.insert(animation.sheet.lexically_normal());
            if (Chosen(animation.name, prefixes)) animations->push_back(std::move(animation));
        }
    }
    // PNGs are checked only after the whole walk, because an animation's XML may be visited after
    // its sheet.
    for (const fs::path& png : pngs)
        if (!sheets.count(png.lexically_normal()) && Chosen(AssetName(png, root), prefixes))
            pictures->push_back({AssetName(png, root), png});
    std::sort(pictures->begin(), pictures->end(), [](auto& a, auto& b) { return a.name < b.name; });
    std::sort(animations->begin(), animations->end(), [](auto& a, auto& b) { return a.name < b.name; });
}

// A sequence of pages of fixed width; blocks go down the page, a new page starts when one is full.
class PageWriter {
public:
    PageWriter(std::string prefix, std::vector<std::string>* written) : prefix_(std::move(prefix)), written_(written) {}

    // A drawing context whose origin is the top left of a block of the height; null on failure.
    cairo_t* Block(int height) {
        // A new page starts only when the block would pass the height limit and the page already
        // holds a block; a block taller than a page still goes onto an empty page.
        if (cr_ && y_ + height > kPageMaxHeight && y_ > kMargin && !Flush()) return nullptr;
        if (!cr_) Start();
        cairo_identity_matrix(cr_);
        // Resetting the matrix and then translating to (kMargin, y_) lets each block draw from its
        // own origin.
        cairo_translate(cr_, kMargin, y_);
        y_ += height;
        return cr_;
    }

    bool Flush() {
        if (!cr_) return true;
        cairo_destroy(cr_);
        cr_ = nullptr;
        // The page is cropped to the height used plus a bottom margin; blocks that reach y 500
        // give a page 512 tall.
        int height = y_ + kMargin;
        Surface cropped(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, height));
        cairo_t* cr = cairo_create(cropped.get());
        cairo_set_source_surface(cr, page_.get(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Pages are numbered from 1 for each writer, e.g. "<prefix>_pictures_1.png".
        std::string path = prefix_ + "_" + std::to_string(++count_) + ".png";
        page_.reset();
        // On a failed write the path is not added to written, but the page number has already
        // advanced.
        if (cairo_surface_write_to_png(cropped.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) return false;
        written_->push_back(path);
        return true;
    }

private:
    void Start() {
        // RGB24 pages are opaque and are painted with the background colour first.
        page_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageMaxHeight));
        cr_ = cairo_create(page_.get());
        cairo_set_source_rgb(cr_, 0.42, 0.36, 0.33);
        cairo_paint(cr_);
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        y_ = kMargin;
    }

    std::string prefix_;
    std::vector<std::string>* written_;
    Surface page_;
    cairo_t* cr_ = nullptr;
    int y_ = 0;
    int count_ = 0;
};

void Label(cairo_t* cr, double x, double y, const std::string& text, double size) {
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 1, 0.96, 0.84);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// Paints the frame's stored part from the sheet with the frame's top left at (left, top).
void PaintFrame(cairo_t* cr, cairo_surface_t* sheet, const FrameRect& frame, double left, double top) {
    cairo_save(cr);
    cairo_rectangle(cr, left + frame.ox, top + frame.oy, frame.cw, frame.ch);
    cairo_clip(cr);
    // The offset puts the stored part, found at (x, y) in the sheet, at (left + ox, top + oy); the
    // clip keeps neighbouring frames of the sheet out.
    cairo_set_source_surface(cr, sheet, left - (frame.x - frame.ox), top - (frame.y - frame.oy));
    cairo_paint(cr);
    cairo_restore(cr);
}

// Draws the rectangle of image scaled to fit box x box (small pictures up to twice their size)
// at (x, y), on a darker tile so that transparency shows.
void Thumbnail(cairo_t* cr, cairo_surface_t* image, FrameRect rect, double x, double y, int box) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.30, 0.25, 0.24);
    cairo_rectangle(cr, x, y, box, box);
    cairo_fill(cr);
    // An image with no size leaves only the dark tile.
    if (rect.w > 0 && rect.h > 0) {
        // The scale fits both sides and is capped at 2: a 50x30 picture in a 150 box is drawn at
        // 2x as 100x60, and a 300x100 picture at 0.5 as 150x50.
        double scale = std::min({2.0, static_cast<double>(box) / rect.w, static_cast<double>(box) / rect.h});
        double left = x + (box - rect.w * scale) / 2, top = y + (box - rect.h * scale) / 2;
        cairo_translate(cr, left, top);
        cairo_scale(cr, scale, scale);
        PaintFrame(cr, image, rect, 0, 0);
    }
    cairo_restore(cr);
}

Surface LoadPng(const fs::path& file) {
    Surface image(cairo_image_surface_create_from_png(file.c_str()));
    // Cairo returns an error surface rather than null when loading fails, so the status is checked
    // and null is returned instead.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return image;
}

bool DrawPictures(const std::vector<Picture>& pictures, PageWriter& pages) {
    constexpr int columns = (kPageWidth - 2 * kMargin) / kPictureCellWidth;
    for (size_t start = 0; start < pictures.size(); start += columns) {
        // Each row of pictures is one block, made of the thumbnail, the name below it and 8 pixels
        // of spacing.
        cairo_t* cr = pages.Block(kPictureBox + kLabelHeight + 8);
        if (!cr) return false;
        for (size_t i = start; i < std::min(pictures.size(), start + columns); ++i) {
            double x = static_cast<double>(i - start) * kPictureCellWidth;
            Surface image = LoadPng(pictures[i].file);
            int w = image ? cairo_image_surface_get_width(image.get()) : 0;
            int h = image ? cairo_image_surface_get_height(image.get()) : 0;
            Thumbnail(cr, image.get(), {0, 0, w, h, 0, 0, w, h}, x, 0, kPictureBox);
            Label(cr, x, kPictureBox + 12, pictures[i].name, 9);
            Label(cr, x, 10, std::to_string(w) + "x" + std::to_string(h), 9);
        }
    }
    // Flush writes the last, partly filled page; when there are no pictures, no page is written.
    return pages.Flush();
}

// How big the frames of animations are drawn.
struct FrameGrid {
    int box;
    int Cell() const { return box + 4; }
    int PerRow() const { return (kPageWidth - 2 * kMargin) / Cell(); }
    int BlockWidth(const Animation& animation) const {
        int count = static_cast<int>(animation.frames.size());
        // Blocks are at least 260 wide so that the label has room, plus 12 of spacing: 3 frames at
        // box 96 give max(300, 260) + 12 = 312.
        return std::max(std::min(count, PerRow()) * Cell(), 260) + 12;
    }
    int BlockHeight(const Animation& animation) const {
        int count = static_cast<int>(animation.frames.size());
        // The frame rows are rounded up: 20 frames at 15 per row need 2 rows, giving 16 + 200 + 6
        // = 222.
        return kLabelHeight + (count + PerRow() - 1) / PerRow() * Cell() + 6;
    }
};

// One animation's label and frames with the top left at (x, 0).
void DrawAnimation(cairo_t* cr, const Animation& animation, double x, FrameGrid grid) {
    int count = static_cast<int>(animation.frames.size());
    Surface sheet = LoadPng(animation.sheet);
    // front() needs at least one frame, which ReadAnimation requires of every animation it
    // accepts.
    const FrameRect& first = animation.frames.front();
    Label(cr, x, 12, animation.name + "  (" + std::to_string(count) + " frames, " + std::to_string(first.w) + "x" +
                         std::to_string(first.h) + (sheet ? ")" : ", SHEET MISSING)"), 10);
    for (int i = 0; i < count; ++i) {
        double fx = x + (i % grid.PerRow()) * grid.Cell(), fy = kLabelHeight + (i / grid.PerRow()) * grid.Cell();
        Thumbnail(cr, sheet.get(), animation.frames[static_cast<size_t>(i)], fx, fy, grid.box);
        Label(cr, fx + 2, fy + 10, std::to_string(i + 1), 8);
    }
}

// Animations side by side while they fit the page's width, row after row.
bool DrawAnimations(const std::vector<Animation>& animations, FrameGrid grid, PageWriter& pages) {
    const int rowWidth = kPageWidth - 2 * kMargin;
    for (size_t start = 0; start < animations.size();) {
        size_t end = start;
        int width = 0, height = 0;
        // The first animation in a row is always taken, even when it is wider than the page, so
        // start always advances.
        while (end < animations.size() && (end == start || width + grid.BlockWidth(animations[end]) <= rowWidth)) {
            width += grid.BlockWidth(animations[end]);
            height = std::max(height, grid.BlockHeight(animations[end]));
            ++end;
        }
        // The row's block is as tall as its tallest animation.
        cairo_t* cr = pages.Block(height);
        if (!cr) return false;
        double x = 0;
        for (size_t i = start; i < end; ++i) {
            DrawAnimation(cr, animations[i], x, grid);
            x += grid.BlockWidth(animations[i]);
        }
        start = end;
    }
    return pages.Flush();
}

}  // namespace

bool WriteContactSheets(const std::string& assetFolder, const std::string& prefix,
                        const std::vector<std::string>& chosen, std::vector<std::string>* pages, std::string* error) {
    std::error_code failure;
    if (!fs::is_directory(assetFolder, failure)) {
        *error = "not a folder: " + assetFolder;
        return false;
    }
    std::vector<Picture> pictures;
    std::vector<Animation> animations;
    Collect(assetFolder, chosen, &pictures, &animations);
    // Choosing assets also enlarges their frames.
    FrameGrid grid{chosen.empty() ? kFrameBox : kLargeFrameBox};
    // Both writers append to the same pages list, with picture pages first.
    PageWriter picturePages(prefix + "_pictures", pages);
    PageWriter animationPages(prefix + "_animations", pages);
    // Animations are drawn only when all picture pages were written.
    if (!DrawPictures(pictures, picturePages) || !DrawAnimations(animations, grid, animationPages)) {
        *error = "cannot write the pages at " + prefix;
        return false;
    }
    return true;
}

bool WriteScene(const std::string& assetFolder, const std::string& background, const std::vector<ScenePlacement>& sprites,
                const std::string& output, std::string* error) {
    fs::path root(assetFolder);
    Surface picture = LoadPng(root / (background + ".png"));
    if (!picture) {
        *error = "cannot read the picture " + background;
        return false;
    }
    // Farther sprites (higher on the picture) first, as the game draws them.
    std::vector<ScenePlacement> ordered(sprites);
    // Sorted by ascending y; stable_sort keeps sprites with equal y in the order given.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    cairo_t* cr = cairo_create(picture.get());
    bool ok = true;
    for (const ScenePlacement& sprite : ordered) {
        Animation animation;
        Surface sheet;
        // The assignment inside the condition both loads the sheet and tests it; a missing
        // animation or sheet stops the whole scene.
        ok = ReadAnimation(root / (sprite.animation + ".xml"), &animation) && (sheet = LoadPng(animation.sheet));
        if (!ok) {
            *error = "cannot read the animation " + sprite.animation;
            break;
        }
        const FrameRect& frame = animation.frames.front();
        // The registration point lands at (x, y): regx 32 and regy 60 placed at (100, 200) put the
        // frame's top left at (68, 140).
        double left = sprite.x - animation.regx, top = sprite.y - animation.regy;
        PaintFrame(cr, sheet.get(), frame, left, top);
    }
    cairo_destroy(cr);
    // Nothing is written when any sprite failed.
    if (ok && cairo_surface_write_to_png(picture.get(), output.c_str()) != CAIRO_STATUS_SUCCESS) {
        *error = "cannot write " + output;
        ok = false;
    }
    return ok;
}

bool WriteShotSheet(const std::vector<std::string>& shots, int columns, double scale, const std::string& output,
                    std::string* error) {
    std::vector<Surface> images;
    int cellWidth = 0, cellHeight = 0;
    for (const std::string& shot : shots) {
        images.push_back(LoadPng(shot));
        if (!images.back()) {
            *error = "cannot read the shot " + shot;
            return false;
        }
        // Each cell takes the largest scaled width and height among the shots, truncated to whole
        // pixels.
        cellWidth = std::max(cellWidth, static_cast<int>(cairo_image_surface_get_width(images.back().get()) * scale));
        cellHeight = std::max(cellHeight, static_cast<int>(cairo_image_surface_get_height(images.back().get()) * scale));
    }
    int count = static_cast<int>(shots.size());
    // columns is clamped to between 1 and count; with no shots it becomes 1 and rows becomes 0, so
    // the sheet holds only margins.
    columns = std::max(1, std::min(columns, count));
    int rows = (count + columns - 1) / columns;
    // Each cell adds a label strip above the shot and a margin after it.
    const int cellX = cellWidth + kMargin, cellY = cellHeight + kLabelHeight + kMargin;
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kMargin + columns * cellX, kMargin + rows * cellY));
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.42, 0.36, 0.33);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    for (int i = 0; i < count; ++i) {
        // Shots are placed row by row: shot i goes to column i % columns, row i / columns.
        double x = kMargin + (i % columns) * cellX, y = kMargin + (i / columns) * cellY;
        Label(cr, x, y + 12, fs::path(shots[static_cast<size_t>(i)]).stem().string(), 12);
        cairo_save(cr);
        cairo_translate(cr, x, y + kLabelHeight);
        // Scaling after the translate shrinks only the shot, while the label drawn earlier stays
        // at full size.
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, images[static_cast<size_t>(i)].get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(sheet.get(), output.c_str()) != CAIRO_STATUS_SUCCESS) {
        *error = "cannot write " + output;
        return false;
    }
    return true;
}

}  // namespace assetpipe
