// Laying a text block out: markup into style runs, runs into wrapped, aligned lines.
#include "engine/graphics/textblock.h"

#include "engine/core/base/config.h"
#include "engine/core/base/log.h"
#include "engine/graphics/font.h"
#include "engine/graphics/text_markup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

// Turns a block's marked-up text into lines of style runs, wrapping at the box width and recording
// each line's height, baseline and horizontal placement. LineBuilder walks the text from a byte
// index and a style state, closing one run and opening another at every tag or font switch. It
// measures pen positions in quarter pixels. Layout builds every line once from the start, stores
// an index-and-style checkpoint every kLinesPerCheckpoint lines, sums line heights and keeps runs
// for only the first kMaxKeptLines lines. KeepLines later restarts a builder from the nearest
// checkpoint to rebuild the runs of another span.
constexpr const char* kFallbackFont = "fonts/default.mvec";

void CopyColor(float to[4], const float from[4]) { std::copy(from, from + 4, to); }

// Sizes stay within 0..kMaxTextSize. Distances such as pads and tab positions may go as low as
// -kMaxTextSize.
int ClampSize(int size) { return std::clamp(size, 0, kMaxTextSize); }
int ClampDistance(int distance) { return std::clamp(distance, -kMaxTextSize, kMaxTextSize); }

// An outline held to what its font's size can carry, its sign kept.
float OutlineForSize(float width, int size) {
    // The limit grows with size but never drops below kDefaultOutlineWidth. A width of -50 against
    // a reach of 10 becomes -10.
    float reach = static_cast<float>(std::max(kDefaultOutlineWidth, kOutlinePerSize * size));
    return std::clamp(width, -reach, reach);
}

// Breaks, paragraph ends and every alignment change end the current line, since NextLine fixes one
// alignment per line.
bool LineEndingTag(TTagKind kind) {
    switch (kind) {
    case TTagKind::kBreak: case TTagKind::kEndParagraph: case TTagKind::kCenter: case TTagKind::kEndCenter:
    case TTagKind::kLeft: case TTagKind::kEndLeft: case TTagKind::kRight: case TTagKind::kEndRight:
        return true;
    default:
        return false;
    }
}

// Builds one line after another from the block's text, from a byte index where the mark-up's state is style.
class LineBuilder {
public:
    // style is changed in place as tags are read. legacyWrap_ is on whenever the legacylinewrap
    // setting is non-empty.
    LineBuilder(const TTextBlock& block, TTextStyleState& style, int start)
        : block_(block), style_(style), fallback_(TFontCache::GetFont(kFallbackFont)),
          length_(static_cast<int>(block.text.Length())), lastTagEnd_(LastTagEnd(block.text)),
          legacyWrap_(!GetConfig("legacylinewrap").IsEmpty()), index_(start) {}

    bool More() const { return index_ < length_; }
    int Index() const { return index_; }
    std::shared_ptr<TTextLine> NextLine();
    // The horizontal reach of the lines built (INT_MAX, 0 before any), and their heights' sum.
    int Left() const { return left_; }
    int Right() const { return right_; }
    int Height() const { return height_; }

private:
    void OpenRun(TVecFont* font, TVecFont* styleFont);
    void CloseRun(int lastIndex);
    void ApplyTag(const TTag& tag);
    bool PlaceGlyph(uint32_t codepoint);  // false when the run must change font first
    bool Wrap(int charIndex, int nextIndex, float penBefore);
    void FinishLine();

    const TTextBlock& block_;
    TTextStyleState& style_;
    TVecFont* fallback_;
    int length_;
    int lastTagEnd_;
    bool legacyWrap_;

    int index_;
    int left_ = INT_MAX, right_ = 0, height_ = 0;
    std::shared_ptr<TTextLine> line_;
    TTextRun* run_ = nullptr;
    // pen_ is the line's width so far in quarter pixels. takeBack_ is the last glyph's ink past
    // its advance. lead_ is the shift that put the first glyph's left edge one pixel in.
    float pen_ = 0, takeBack_ = 0, lead_ = 0;
    bool firstGlyph_ = true, anyCharacter_ = false, countsAsCharacter_ = false;
    // The last space seen: its run, byte index and the pen before it. Both indices are -1 while
    // the line has none.
    int breakRun_ = -1, breakIndex_ = -1;
    float breakPen_ = 0;
    // The style at the break, kept once a tag follows it: a line cut there reads those tags again.
    std::optional<TTextStyleState> breakStyle_;
    // pad_ is the extra height a break tag gives this line. alignment_ holds the line's alignment
    // flags.
    int pad_ = 0;
    int alignment_ = 0;
};

void LineBuilder::OpenRun(TVecFont* font, TVecFont* styleFont) {
    const TFontStyle& fontStyle = style_.Font();
    bool previousItalic = !line_->runs.empty() && line_->runs.back().italic;
    TTextRun run;
    run.font = font;
    run.styleFont = styleFont;
    run.size = fontStyle.size;
    if (font && font->ascent + font->descent > 0) {
        // Quarter pixels per font unit, sized so that ascent plus descent spans 0.8 of the size.
        // Size 20 with ascent+descent 1000 gives 0.064, and 1000 units make 64 quarter pixels, or
        // 16 px. A font with no positive height leaves the run's default scale and ascent.
        run.scale = 0.8f * fontStyle.size * 4 / (font->ascent + font->descent);
        run.ascentQ = static_cast<int>((font->TopMargin() + font->ascent) * run.scale);
    }
    CopyColor(run.color, fontStyle.color);
    run.bold = style_.bold;
    run.italic = style_.italic;
    run.underline = style_.underline;
    run.first = index_;
    run.startPx = static_cast<int>(pen_ / 4);
    run.link = style_.link;
    CopyColor(run.linkColor, style_.linkColor);
    run.outlineWidth = OutlineForSize(style_.outlineWidth, fontStyle.size);
    CopyColor(run.outlineColor, style_.outlineColor);
    // Switching between upright and italic shifts the pen by a third of descent or ascent.
    // DrawLine repeats this shift, so measured and drawn widths agree.
    if (font && run.italic != previousItalic)
        pen_ += run.scale / 3 * (run.italic ? font->descent : font->ascent);
    line_->runs.push_back(run);
    // run_ points into runs and is set again after every push or resize, since either can move the
    // vector's elements.
    run_ = &line_->runs.back();
    countsAsCharacter_ = false;
}

void LineBuilder::CloseRun(int lastIndex) {
    run_->last = lastIndex;
    run_->endPx = static_cast<int>(pen_ / 4);
    // An empty run that held no cursor, break or paragraph end gets size and ascent 0. It then
    // adds neither height nor baseline depth in FinishLine.
    if (!run_->HasCharacters() && !countsAsCharacter_) run_->size = run_->ascentQ = 0;
}

void LineBuilder::ApplyTag(const TTag& tag) {
    TFontStyle* level = style_.fontDepth < TTextStyleState::kLevels ? &style_.fonts[style_.fontDepth] : nullptr;
    int pushAlign = -1;
    switch (tag.kind) {
    case TTagKind::kBreak:
        // The pad is clamped to ±kMaxTextSize and added to this line's height in FinishLine.
        if (tag.IntAttribute("pad", pad_)) pad_ = ClampDistance(pad_);
        break;
    case TTagKind::kLink:
        style_.link = TString();
        tag.Attribute("id", style_.link);
        // Without a colour attribute, the link takes the current font's colour.
        if (!tag.ColorAttribute("color", false, style_.linkColor)) CopyColor(style_.linkColor, style_.Font().color);
        break;
    case TTagKind::kEndLink:
        style_.link = TString();
        CopyColor(style_.linkColor, style_.Font().color);
        break;
    case TTagKind::kBold: style_.bold = true; break;
    case TTagKind::kEndBold: style_.bold = false; break;
    case TTagKind::kItalic: style_.italic = true; break;
    case TTagKind::kEndItalic: style_.italic = false; break;
    case TTagKind::kUnderline: style_.underline = true; break;
    case TTagKind::kEndUnderline: style_.underline = false; break;
    case TTagKind::kCenter: pushAlign = 1; break;
    case TTagKind::kLeft: pushAlign = 0; break;
    case TTagKind::kRight: pushAlign = 2; break;
    case TTagKind::kEndCenter: case TTagKind::kEndLeft: case TTagKind::kEndRight:
        // Closing any alignment pops one level, never below 0.
        style_.alignDepth = std::max(style_.alignDepth - 1, 0);
        break;
    case TTagKind::kFont: {
        TFontStyle copy = style_.Font();
        ++style_.fontDepth;
        // Font tags nest: the new level starts as a copy of the current one and overrides only the
        // attributes given.
        level = style_.fontDepth < TTextStyleState::kLevels ? &style_.fonts[style_.fontDepth] : nullptr;
        if (!level) break;  // counted so that the closing tags pair up, not stored
        *level = copy;
        if (tag.IntAttribute("size", level->size)) level->size = ClampSize(level->size);
        tag.ColorAttribute("color", true, level->color);
        tag.Attribute("face", level->face);
        break;
    }
    case TTagKind::kEndFont:
        style_.fontDepth = std::max(style_.fontDepth - 1, 0);
        break;
    case TTagKind::kOutline: {
        tag.ColorAttribute("color", false, style_.outlineColor);
        int width = 0;
        // An outline tag without size uses kDefaultOutlineWidth. A given size is clamped to
        // ±kMaxOutlineWidth here and again by size in OpenRun.
        style_.outlineWidth =
            tag.IntAttribute("size", width) ? static_cast<float>(std::clamp(width, -kMaxOutlineWidth, kMaxOutlineWidth))
                                            : static_cast<float>(kDefaultOutlineWidth);
        break;
    }
    case TTagKind::kEndOutline:
        style_.outlineWidth = 0;
        std::fill(std::begin(style_.outlineColor), std::end(style_.outlineColor), 0.0f);
        break;
    case TTagKind::kTab: {
        int position = 0;
        if (tag.IntAttribute("pos", position)) {
            // run_ is the run closed just before this tag, so drawing jumps the pen after that
            // run. Here the pen jumps too, so later widths are measured from the tab.
            run_->tabPos = ClampDistance(position) * 4;
            pen_ = static_cast<float>(run_->tabPos);
        }
        break;
    }
    default:
        break;
    }
    // Depth past kLevels is counted but not stored, so closing tags still pair up.
    if (pushAlign >= 0) {
        ++style_.alignDepth;
        if (style_.alignDepth < TTextStyleState::kLevels) style_.align[style_.alignDepth] = pushAlign;
    }
}

bool LineBuilder::PlaceGlyph(uint32_t codepoint) {
    TVecFont* font = run_->font;
    TVecFont* own = run_->styleFont ? run_->styleFont : font;
    // Without a font the error is logged, and the character counts as placed with no width.
    if (!font) {
        LogPrintf("ERROR: FONT missing in text when attempting to render string %s.", block_.text.CStr());
        return true;
    }
    int glyph = font->FindGlyph(codepoint);
    // A fallback run goes back to its style's own font as soon as that font has the character.
    if (run_->styleFont && own->FindGlyph(codepoint) >= 0) {  // back to the style's own font
        CloseRun(index_ - 1);
        OpenRun(own, nullptr);
        return false;
    }
    if (glyph < 0) {
        // A glyph that is missing everywhere is passed over. Otherwise the run switches to the
        // fallback font, remembering the font it left.
        if (run_->styleFont || !fallback_ || fallback_ == font || fallback_->FindGlyph(codepoint) < 0) return true;
        CloseRun(index_ - 1);
        OpenRun(fallback_, font);
        return false;
    }
    // The previous glyph's overhang is dropped before this one, so glyphs are spaced by advance.
    pen_ -= takeBack_;
    takeBack_ = 0;
    if (firstGlyph_) {
        // The first glyph is shifted so its left edge sits 4 quarter pixels, one pixel, in from
        // the line start.
        lead_ = 4 - font->GetLeft(glyph) * run_->scale;
        pen_ += lead_;
        firstGlyph_ = false;
    }
    float advance = font->GetAdvance(glyph) * run_->scale, right = font->GetRight(glyph) * run_->scale;
    // The pen covers ink past the advance. With advance 10 and right edge 12, the pen gains 12 and
    // takeBack_ is 2, so the next glyph starts at +10 while a last glyph's overhang stays in the
    // width.
    pen_ += std::max(advance, right);
    if (right > advance) takeBack_ = right - advance;
    return true;
}

// After a character moved the pen past the box: true when the line ends here.
bool LineBuilder::Wrap(int charIndex, int nextIndex, float penBefore) {
    // block_.width is in pixels and the pen in quarter pixels, hence the factor 4.
    if (pen_ <= 4.0f * block_.width) return false;
    // With a space on the line, runs after the break run are dropped, and pen and style go back to
    // the space. The next line starts after the space, so the space itself is never drawn.
    if (breakRun_ >= 0) {
        line_->runs.resize(static_cast<size_t>(breakRun_) + 1);
        run_ = &line_->runs.back();
        pen_ = breakPen_;
        takeBack_ = 0;
        if (breakStyle_) style_ = *breakStyle_;
        CloseRun(breakIndex_ - 1);
        index_ = breakIndex_ + 1;
        return true;
    }
    // Without a space, an overflowing first character, or any character under legacy wrap, stays
    // on this line, so every line takes at least one character. Otherwise the character moves to
    // the next line.
    if (!anyCharacter_ || legacyWrap_) {
        CloseRun(nextIndex - 1);
        index_ = nextIndex;
    } else {
        pen_ = penBefore;
        takeBack_ = 0;
        CloseRun(charIndex - 1);
        index_ = charIndex;
    }
    return true;
}

std::shared_ptr<TTextLine> LineBuilder::NextLine() {
    line_ = std::make_shared<TTextLine>();
    pen_ = takeBack_ = lead_ = 0;
    firstGlyph_ = true;
    anyCharacter_ = false;
    breakRun_ = breakIndex_ = -1;
    breakStyle_.reset();
    pad_ = 0;
    // An open alignment tag overrides the block's kCenter/kRight flags.
    alignment_ = style_.Align() >= 0 ? style_.Align() : block_.flags & (TTextBlock::kCenter | TTextBlock::kRight);
    TVecFont* font = TFontCache::GetFont(style_.Font().face);
    OpenRun(font, nullptr);

    while (index_ < length_) {
        // A '<' that does not read as a tag falls through and is placed as text.
        if (block_.text.CharAt(static_cast<unsigned>(index_)) == '<') {
            TTag tag = ReadTag(block_.text, index_, lastTagEnd_);
            if (tag.kind != TTagKind::kNone) {
                bool cursor = tag.kind == TTagKind::kCursor;
                // These tags count as a character of the run they close, which so keeps its height.
                countsAsCharacter_ = countsAsCharacter_ || cursor || tag.kind == TTagKind::kBreak ||
                                     tag.kind == TTagKind::kEndParagraph;
                run_->cursor = run_->cursor || cursor;
                // Every tag ends the current run before it takes effect, so a run never mixes
                // styles.
                CloseRun(index_ - 1);
                index_ = tag.next;
                // The style is saved before the first tag after a space, so a cut at that space
                // undoes these tags and the next line reads them again.
                if (breakRun_ >= 0 && !breakStyle_) breakStyle_ = style_;
                ApplyTag(tag);
                if (LineEndingTag(tag.kind)) break;
                // Ending tags leave no open run. Any other tag opens a fresh run in the possibly
                // changed face.
                OpenRun(TFontCache::GetFont(style_.Font().face), nullptr);
                continue;
            }
        }
        TCodePoint cp = DecodeTextCharAt(block_.text, index_);
        if (cp.value == '\n') {
            countsAsCharacter_ = true;  // an empty line keeps its height, as after "br"
            CloseRun(index_ - 1);
            index_ = cp.next;
            break;
        }
        // A space records a break point before it is placed, so a later overflow can cut the line
        // there.
        if (cp.value == ' ') {
            breakRun_ = static_cast<int>(line_->runs.size()) - 1;
            breakIndex_ = index_;
            breakPen_ = pen_;
            breakStyle_.reset();
        }
        float penBefore = pen_;
        if (!PlaceGlyph(cp.value)) continue;  // the run changed font: read the character again
        // On wrap, Wrap has already closed the run and set where the next line starts.
        if (Wrap(index_, cp.next, penBefore)) break;
        anyCharacter_ = true;
        index_ = cp.next;
    }
    // Only reaching the end of the text leaves the current run open. Every break above has already
    // closed it.
    if (run_->last == -2) CloseRun(index_ - 1);
    FinishLine();
    return line_;
}

void LineBuilder::FinishLine() {
    TTextLine& line = *line_;
    const TTextRun* firstGlyphRun = nullptr;
    const TTextRun* lastGlyphRun = nullptr;
    for (const TTextRun& run : line.runs) {
        // A line is as tall as its largest run and as deep as its deepest run ascent, plus any
        // break padding.
        line.height = std::max(line.height, run.size);
        line.baseline = std::max(line.baseline, run.ascentQ);
        if (run.HasCharacters()) {
            if (!firstGlyphRun) firstGlyphRun = &run;
            lastGlyphRun = &run;
        }
    }
    line.height += pad_;

    int lineWidth = static_cast<int>(std::lround(pen_)) / 4;
    // Centred lines anchor at mid-box and shift back half their width. A box 200 wide with pen 400
    // gives lineWidth 100, x 100 and xAdjust -50. Right and left alignment keep the outline of the
    // last or first glyph run inside the box.
    if (alignment_ & TTextBlock::kCenter) {
        line.x = block_.width / 2;
        line.xAdjust = -lineWidth * 0.5f;
    } else if (alignment_ & TTextBlock::kRight) {
        line.x = block_.width - static_cast<int>(std::lround(lastGlyphRun ? lastGlyphRun->outlineWidth : 0)) - 1;
        line.xAdjust = static_cast<float>(-lineWidth);
    } else {
        line.x = static_cast<int>(std::lround(firstGlyphRun ? firstGlyphRun->outlineWidth : 0));
        line.xAdjust = 0;
    }
    // Every alignment adds half a pixel and the first glyph's lead in pixels.
    line.xAdjust += 0.5f + lead_ / 4;

    // The block's bounds gather across all lines built by this builder.
    left_ = std::min(left_, line.x);
    right_ = std::max(right_, line.x + static_cast<int>(std::lround(pen_)));
    height_ += line.height;
}

}  // namespace

void TTextStyleState::Reset() {
    fontDepth = 0;
    bold = italic = underline = false;
    alignDepth = 0;
    // Alignment tags push 0 to 2, so the -1 at the bottom of the stack stands for no alignment of
    // its own.
    align[0] = -1;
    link = TString();
    std::fill(std::begin(linkColor), std::end(linkColor), 0.0f);
    outlineWidth = 0;
    std::fill(std::begin(outlineColor), std::end(outlineColor), 0.0f);
}

void TTextBlock::MeasureLine(const TTextLine& line) {
    // heightsBefore[i] is the summed height of lines before i, starting from {0}. The first line
    // sets tallest and shortest outright instead of comparing with the zeros Layout set.
    bool first = heightsBefore.size() == 1;
    heightsBefore.push_back(heightsBefore.back() + line.height);
    tallestLine = first ? line.height : std::max(tallestLine, line.height);
    shortestLine = first ? line.height : std::min(shortestLine, line.height);
}

// Every line is laid out and measured; the runs of the first kMaxKeptLines are kept.
void TTextBlock::Layout() {
    lines.clear();
    firstKept = 0;
    checkpoints.clear();
    heightsBefore.assign(1, 0);
    tallestLine = shortestLine = 0;
    style->Reset();
    style->fonts[0].face = fontName;
    style->fonts[0].size = ClampSize(size);
    CopyColor(style->fonts[0].color, color);

    LineBuilder builder(*this, *style, 0);
    for (size_t line = 0; builder.More(); ++line) {
        // Each checkpoint stores the byte index and style before its line, so KeepLines can resume
        // layout there.
        if (line % kLinesPerCheckpoint == 0) checkpoints.push_back({builder.Index(), *style});
        std::shared_ptr<TTextLine> laidOut = builder.NextLine();
        MeasureLine(*laidOut);
        // Lines past kMaxKeptLines are still measured, but their runs are dropped.
        if (line < kMaxKeptLines) lines.push_back(std::move(laidOut));
    }
    boundsLeft = builder.Left() == INT_MAX ? 0 : builder.Left();
    boundsRight = builder.Right();
    boundsHeight = builder.Height();

    // Middle and bottom flags put the block's top at half or all of the height and lift the text
    // by half or all of its total height.
    if (flags & kMiddle) {
        boundsTop = height / 2;
        verticalOffset = -boundsHeight * 0.5f;
    } else if (flags & kBottom) {
        boundsTop = height;
        verticalOffset = static_cast<float>(-boundsHeight);
    } else {
        boundsTop = 0;
        verticalOffset = 0;
    }
}

void TTextBlock::KeepLines(LineSpan span) const {
    // The span is cut to kMaxKeptLines lines and to the line count.
    span.end = std::min({span.end, span.first + kMaxKeptLines, static_cast<size_t>(GetLineCount())});
    LineSpan kept = KeptLines();
    // Nothing is rebuilt when the span is empty or already held.
    if (span.first >= span.end || (span.first >= kept.first && span.end <= kept.end)) return;
    // Works on a copy of the checkpoint style, so the checkpoint stays as it was for later
    // rebuilds.
    const Checkpoint& from = checkpoints[span.first / kLinesPerCheckpoint];
    TTextStyleState markup = from.style;
    LineBuilder builder(*this, markup, from.index);
    lines.clear();
    firstKept = span.first;
    // Layout restarts at the checkpoint's own line, the nearest multiple of kLinesPerCheckpoint at
    // or before first. Lines before first are laid out only to reach it.
    for (size_t line = span.first / kLinesPerCheckpoint * kLinesPerCheckpoint; line < span.end && builder.More();
         ++line) {
        std::shared_ptr<TTextLine> laidOut = builder.NextLine();
        if (line >= span.first) lines.push_back(std::move(laidOut));
    }
}
