// The decoders over the file layer: a byte source reading an open TFile, and the entry points
// that take a virtual file name.
#include <algorithm>

#include "engine/core/base/log.h"
#include "engine/core/files/file.h"
#include "engine/graphics/image_decode.h"

// Asks the file for at most 1 << 30 bytes at a time, so each request fits the signed 32-bit count.
// Stops at an error, at the end or at a short read, and answers the bytes gathered so far.
size_t TFileImageSource::Read(void* buffer, size_t count) {
    // The file layer counts in 32-bit signed sizes.
    size_t total = 0;
    while (total < count) {
        int32_t ask = static_cast<int32_t>(std::min<size_t>(count - total, 1u << 30));
        int32_t got = file_.Read(static_cast<uint8_t*>(buffer) + total, ask);
        if (got <= 0) break;
        total += static_cast<size_t>(got);
        if (got < ask) break;
    }
    return total;
}

// Positions past the end are refused before the 32-bit cast. Success is judged by Tell after the
// seek.
bool TFileImageSource::SeekTo(uint64_t position) {
    if (position > Size()) return false;
    file_.Seek(static_cast<int32_t>(position), kSeekStart);
    return Tell() == position;
}

// A negative answer from the file layer reads as 0, here and in Size.
uint64_t TFileImageSource::Tell() {
    int32_t at = file_.Tell();
    return at < 0 ? 0 : static_cast<uint64_t>(at);
}

uint64_t TFileImageSource::Size() {
    int32_t size = file_.GetSize();
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

namespace {

// The source refers to the local file, so it lives only for this one decode call.
bool DecodeFile(const TString& fileName, TDecodedImage* image,
                bool (*decode)(TImageSource&, TDecodedImage*)) {
    TFile file;
    if (!file.Open(fileName, kFileReadBinary)) return false;
    TFileImageSource source(file);
    return decode(source, image);
}

// The picture with the palette file, when one is named, both open; false with the reason otherwise.
bool DecodeIndexedFile(const TString& fileName, const TString& paletteFileName, TIndexedImage* image,
                       std::string* error) {
    TFile file;
    if (!file.Open(fileName, kFileReadBinary)) {
        *error = "cannot open it";
        return false;
    }
    TFileImageSource source(file);
    // An empty palette name keeps the PNG's own colours.
    if (paletteFileName.IsEmpty()) return DecodePngIndexed(source, nullptr, image, error);
    TFile paletteFile;
    if (!paletteFile.Open(paletteFileName, kFileReadBinary)) {
        *error = std::string("cannot open the palette ") + paletteFileName.CStr();
        return false;
    }
    TFileImageSource palette(paletteFile);
    return DecodePngIndexed(source, &palette, image, error);
}

}  // namespace

bool DecodePng(const TString& fileName, TDecodedImage* image) {
    return DecodeFile(fileName, image, DecodePng);
}

bool ReadPngHeader(const TString& fileName, TDecodedImage* image) {
    return DecodeFile(fileName, image, ReadPngHeader);
}

bool DecodeJpeg(const TString& fileName, TDecodedImage* image) {
    return DecodeFile(fileName, image, DecodeJpeg);
}

bool DecodeJpeg2000(const TString& fileName, TDecodedImage* image) {
    return DecodeFile(fileName, image, DecodeJpeg2000);
}

// This is the only entry point that logs. It names the file and the reason the decode left in
// error.
bool DecodePngIndexed(const TString& fileName, const TString& paletteFileName, TIndexedImage* image) {
    std::string error;
    if (DecodeIndexedFile(fileName, paletteFileName, image, &error)) return true;
    LogPrintf("Failed to decode palette picture %s: %s", fileName.CStr(), error.c_str());
    return false;
}
