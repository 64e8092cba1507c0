/*
 * Reads an animation description into the AnimSequence records, either from XML or from the binary
 * ".anm" form; Load finds the file, picks the parser by the name's extension and records the
 * folder only when the parse succeeds. In XML, a frame that omits its registration point or
 * transform takes the previous frame's. In the binary form, each read is bounds-checked and each
 * count is capped by the bytes left, so a damaged file fails instead of over-reading or
 * over-allocating. Both parsers fill in the default script when none is given. RefuseBoxesOutside
 * is not called by the loaders, since it needs the sheet's size.
 */
#include "engine/graphics/anim_sequence.h"

#include "engine/core/files/file.h"
#include "engine/core/base/log.h"
#include "engine/core/files/xml.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Used where an absent attribute must differ from "0": absent cw and ch fall back to w and h, and
// an absent regx keeps the inherited point.
bool HasAttribute(const TXmlNode& node, const char* name) {
    for (const TXmlNode::Attribute& attribute : node.Attributes())
        if (attribute.name == name) return true;
    return false;
}

// start .. start + size lies within 0 .. limit (reckoned wide: the numbers come from the file).
bool Within(long long start, long long size, long long limit) { return start >= 0 && size >= 0 && start + size <= limit; }

// For example, a 64 x 64 frame with ox 60 and cw 8 fails, since 60 + 8 = 68 > 64; so does any
// negative offset or size.
bool StoredPictureFits(const AnimFrame& frame, int sheetWidth, int sheetHeight) {
    return Within(frame.ox, frame.cw, frame.w) && Within(frame.oy, frame.ch, frame.h) &&
           Within(frame.x, frame.cw, sheetWidth) && Within(frame.y, frame.ch, sheetHeight);
}

// Text that is not a number, or an absent attribute, reads as 0.
int IntAttribute(const TXmlNode& node, const char* name) { return std::atoi(node.GetAttribute(name).CStr()); }

// Up to six numbers separated by single spaces; a first number replaces "no transform".
void ReadTransform(const TString& text, float xform[6]) {
    // Entries past the last number keep what they held: "2 0.5" sets only a and b, leaving c..ty
    // as before (the default or the copied transform).
    const char* at = text.CStr();
    for (int i = 0; i < 6 && *at; ++i) {
        xform[i] = static_cast<float>(std::atof(at));
        const char* space = std::strchr(at, ' ');
        if (!space) break;
        at = space + 1;
    }
}

// Reads little-endian values from a byte block, failing once anything would run past its end.
class AnmReader {
public:
    // Every read checks the bytes left first, so a failed read leaves the position unchanged.
    AnmReader(const uint8_t* bytes, size_t size) : at_(bytes), end_(bytes + size) {}

    bool Tag(const char* tag) {
        if (!Has(4) || std::memcmp(at_, tag, 4) != 0) return false;
        at_ += 4;
        return true;
    }
    bool PeekTag(const char* tag) const { return Has(4) && std::memcmp(at_, tag, 4) == 0; }
    bool Int(int& value) { return Raw(&value); }
    bool Float(float& value) { return Raw(&value); }
    bool String(TString& value) {
        int length = 0;
        if (!Int(length)) return false;
        // A length of zero or less is an empty string and consumes only its length word.
        if (length < 1) {
            value = TString();
            return true;
        }
        // Checked before copying, so a length beyond the end of the block fails without reading
        // past it.
        if (!Has(static_cast<size_t>(length))) return false;
        value = TString(reinterpret_cast<const char*>(at_), static_cast<unsigned>(length));
        at_ += length;
        return true;
    }
    size_t Left() const { return static_cast<size_t>(end_ - at_); }

private:
    bool Has(size_t count) const { return static_cast<size_t>(end_ - at_) >= count; }
    template <class T>
    bool Raw(T* value) {
        if (!Has(4)) return false;
        // Assembled byte by byte, so the file is little-endian on any host: 01 00 00 00 reads as
        // 1; memcpy then gives those bits to an int or a float.
        uint32_t word = at_[0] | (at_[1] << 8) | (at_[2] << 16) | (static_cast<uint32_t>(at_[3]) << 24);
        std::memcpy(value, &word, 4);
        at_ += 4;
        return true;
    }

    const uint8_t* at_;
    const uint8_t* end_;
};

// The least a frame takes in the binary form: six ints, six floats, an empty name and no anchors.
constexpr size_t kMinFrameBytes = 6 * 4 + 6 * 4 + 4 + 4;
// Two ints and the length word of an empty name.
constexpr size_t kMinAnchorBytes = 4 + 4 + 4;

}  // namespace

// For 3 frames this gives "function DoAnim()\n    delay(60);\n    frames{1,2,3};\nend\n"; with no
// frames, the frames line is left out.
TString DefaultAnimScript(int frameCount) {
    TString script = "function DoAnim()\n    delay(60);\n";
    if (frameCount > 0) {
        script += "    frames{1";
        for (int i = 2; i <= frameCount; ++i) script += TString::Format(",%d", i);
        script += "};\n";
    }
    return script + "end\n";
}

bool AnimSequence::Load(const TString& fileName) {
    TString found = fileName;
    // The name as given is tried first, so "walk.xml" is found directly; "walk" tries "walk.xml"
    // and then "walk.anm".
    if (!FileExists(found)) found = fileName + ".xml";
    if (!FileExists(found)) found = fileName + ".anm";
    if (!FileExists(found)) return false;
    file = found;
    // The extension is searched for anywhere in the name, ".xml" first; a found file with neither
    // extension fails.
    bool loaded = found.Find(".xml") >= 0 ? LoadXml(found) : found.Find(".anm") >= 0 ? LoadAnm(found) : false;
    if (!loaded) return false;
    // The folder keeps its separator: "data/anims/walk.xml" gives "data/anims/", and a bare name
    // gives an empty folder.
    int slash = std::max(found.FindChar('/', TString::kBackwards), found.FindChar('\\', TString::kBackwards));
    folder = slash >= 0 ? found.Mid(0, slash + 1) : TString();
    return true;
}

bool AnimSequence::LoadXml(const TString& fileName) {
    file = fileName;
    TXmlNode root;
    return root.Load(fileName) && ParseXml(root);
}

bool AnimSequence::ParseXml(const TXmlNode& root) {
    const TString& fileName = file;
    TXmlNode* sequence = root.FindChild("sequence");
    // The sequence may sit directly under the root or under the root's first child.
    if (!sequence && root.ChildCount() > 0) sequence = root.ChildAt(0)->FindChild("sequence");
    if (!sequence) {
        LogPrintf("Animation %s does not contain a sequence node", fileName.CStr());
        return false;
    }
    name = sequence->GetAttribute("name");
    source = sequence->GetAttribute("source");

    bool ok = true;
    TXmlNode* img = sequence->FindChild("img");
    // A missing img is logged but does not stop the parse: the frames are still read and the
    // result is false.
    if (!img) {
        LogPrintf("Animation %s does not contain an img node", fileName.CStr());
        ok = false;
    } else {
        // regy is read together with regx, so a node that has regx but no regy gets a regy of 0.
        if (HasAttribute(*img, "regx")) {
            regx = IntAttribute(*img, "regx");
            regy = IntAttribute(*img, "regy");
        }
        w = IntAttribute(*img, "w");
        h = IntAttribute(*img, "h");
        image = img->GetAttribute("name");
        mask = img->GetAttribute("mask");
    }

    TXmlNode* list = sequence->FindChild("framelist");
    if (!list) {
        LogPrintf("Animation %s does not contain a framelist node", fileName.CStr());
        return false;
    }
    frames.clear();
    for (size_t i = 0; i < list->ChildCount(); ++i) {
        TXmlNode& node = *list->ChildAt(i);
        if (node.GetName() != "frame") continue;
        AnimFrame frame;
        // The first frame starts at 0, 0 with no transform; each later frame carries over the
        // previous one's values until it sets its own.
        if (!frames.empty()) {
            frame.regx = frames.back().regx;
            frame.regy = frames.back().regy;
        }
        frame.x = IntAttribute(node, "x");
        frame.y = IntAttribute(node, "y");
        frame.w = IntAttribute(node, "w");
        frame.h = IntAttribute(node, "h");
        frame.ox = IntAttribute(node, "ox");
        frame.oy = IntAttribute(node, "oy");
        // Without cw and ch, the stored picture is the whole frame placed at ox, oy.
        frame.cw = HasAttribute(node, "cw") ? IntAttribute(node, "cw") : frame.w;
        frame.ch = HasAttribute(node, "ch") ? IntAttribute(node, "ch") : frame.h;
        frame.name = node.GetAttribute("name");
        TString alpha = node.GetAttribute("alpha");
        // An absent alpha means fully opaque.
        frame.alpha = alpha.IsEmpty() ? 1.0f : static_cast<float>(std::atof(alpha.CStr()));
        if (HasAttribute(node, "regx")) {
            frame.regx = IntAttribute(node, "regx");
            frame.regy = IntAttribute(node, "regy");
        }
        TString xform = node.GetAttribute("xform");
        if (!xform.IsEmpty())
            ReadTransform(xform, frame.xform);
        else if (!frames.empty())
            std::copy(frames.back().xform, frames.back().xform + 6, frame.xform);
        for (size_t a = 0; a < node.ChildCount(); ++a) {
            TXmlNode& anchor = *node.ChildAt(a);
            if (anchor.GetName() == "anchor")
                frame.anchors.push_back({anchor.GetAttribute("name"), IntAttribute(anchor, "x"), IntAttribute(anchor, "y")});
        }
        maxWidth = std::max(maxWidth, frame.w);
        maxHeight = std::max(maxHeight, frame.h);
        frames.push_back(std::move(frame));
    }
    if (frames.empty()) {
        LogPrintf("Animation %s does not contain any frames!", fileName.CStr());
        return false;
    }

    TXmlNode* scriptNode = sequence->FindChild("script");
    if (scriptNode) {
        script = scriptNode->GetAttribute("luascript");
        // The "luascript" attribute wins; the node's text is used only when that attribute is
        // empty.
        if (script.IsEmpty()) script = scriptNode->GetText();
    } else {
        // Made after the frames are counted, so it names every frame that was read.
        script = DefaultAnimScript(FrameCount());
    }
    return ok;
}

void AnimSequence::RefuseBoxesOutside(int sheetWidth, int sheetHeight) {
    for (size_t i = 0; i < frames.size(); ++i) {
        AnimFrame& frame = frames[i];
        // A frame without a size is drawn whole, never cut.
        if (frame.w == 0 || StoredPictureFits(frame, sheetWidth, sheetHeight)) continue;
        LogPrintf("Animation %s: frame %zu \"%s\" refused: its picture (%d x %d at %d %d, at %d %d in the sheet) lies "
                  "outside the frame of %d x %d or the sheet of %d x %d; it draws nothing",
                  file.CStr(), i, frame.name.CStr(), frame.cw, frame.ch, frame.ox, frame.oy, frame.x, frame.y, frame.w,
                  frame.h, sheetWidth, sheetHeight);
        // With cw and ch at 0 the stored box is empty, so CutToStoredPicture returns false and the
        // frame draws nothing.
        frame.x = frame.y = frame.ox = frame.oy = frame.cw = frame.ch = 0;
    }
}

bool AnimSequence::LoadAnm(const TString& fileName) {
    TFile in;
    if (!in.Open(fileName, kFileReadBinary)) return false;
    // A negative size gives an empty buffer, which then fails at the first tag.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(in.GetSize(), 0)));
    // A short read rejects the file rather than parsing a partial block.
    if (in.Read(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size())) return false;
    if (ParseAnm(bytes.data(), bytes.size())) return true;
    LogPrintf("Animation %s is damaged", fileName.CStr());
    return false;
}

bool AnimSequence::ParseAnm(const uint8_t* bytes, size_t size) {
    AnmReader in(bytes, size);
    int unused = 0, version = 0, count = 0;
    if (!in.Tag("ANIM") || !in.Int(unused) || !in.Int(version) || !in.String(name) || !in.String(source)) return false;
    if (!in.Tag("IMGN") || !in.Int(regx) || !in.Int(regy) || !in.Int(w) || !in.Int(h)) return false;
    float dropped = 0;
    // Version 1 carries four floats after the image size that are read and discarded.
    for (int i = 0; version == 1 && i < 4; ++i)
        if (!in.Float(dropped)) return false;
    if (!in.String(image) || !in.String(mask)) return false;
    if (!in.Tag("FRMS") || !in.Int(count)) return false;
    // Each frame takes at least kMinFrameBytes (56), so with 100 bytes left a count above 1 cannot
    // fit and is refused before assign allocates anything.
    if (count < 0 || static_cast<size_t>(count) > in.Left() / kMinFrameBytes) return false;

    frames.assign(static_cast<size_t>(count), AnimFrame());
    for (AnimFrame& frame : frames) {
        int anchors = 0;
        if (!in.Int(frame.regx) || !in.Int(frame.regy) || !in.Int(frame.x) || !in.Int(frame.y) || !in.Int(frame.w) ||
            !in.Int(frame.h))
            return false;
        // The binary form has no stored-picture box: the picture is the whole frame, with ox and
        // oy left at 0.
        frame.cw = frame.w;
        frame.ch = frame.h;
        // Only versions after 1 store alpha; otherwise it stays at 1.
        if (version > 1 && !in.Float(frame.alpha)) return false;
        for (float& value : frame.xform)
            if (!in.Float(value)) return false;
        if (!in.String(frame.name) || !in.Int(anchors)) return false;
        // Capped the same way, at 12 bytes per anchor.
        if (anchors < 0 || static_cast<size_t>(anchors) > in.Left() / kMinAnchorBytes) return false;
        frame.anchors.resize(static_cast<size_t>(anchors));
        for (AnimAnchor& anchor : frame.anchors)
            if (!in.Int(anchor.x) || !in.Int(anchor.y) || !in.String(anchor.name)) return false;
        maxWidth = std::max(maxWidth, frame.w);
        maxHeight = std::max(maxHeight, frame.h);
    }
    // The script chunk is optional and ends the parse; any bytes after it are not examined.
    if (in.PeekTag("SCRP")) {
        in.Tag("SCRP");
        if (!in.String(script)) return false;
    } else {
        script = DefaultAnimScript(count);
    }
    return true;
}
