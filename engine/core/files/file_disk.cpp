// Files on disk, through a C stream. Text modes drop carriage returns when reading.
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/base/log.h"
#include "engine/core/files/file_internal.h"
#include "platform/files/regular_file.h"

namespace filelayer {

namespace {

// The fdopen mode for each open mode. It must agree with OpenFlags for the same mode, because
// fdopen needs a mode the descriptor's flags allow. Any unknown mode falls to "r", just as
// IsReadMode and IsTextMode treat unknown values as text reads.
const char* ModeText(int mode) {
    switch (mode) {
        case kFileReadBinary: return "rb";
        case kFileWriteBinary: return "wb";
        case kFileWriteText: return "w";
        case kFileAppendBinary: return "ab";
        case kFileAppendText: return "a";
        default: return "r";
    }
}

// Descriptor flags for OpenRegularFile. Write modes create the file and empty it, append modes
// create it and add at its end, and every other mode opens read-only.
int OpenFlags(int mode) {
    switch (mode) {
        case kFileWriteBinary:
        case kFileWriteText: return O_WRONLY | O_CREAT | O_TRUNC;
        case kFileAppendBinary:
        case kFileAppendText: return O_WRONLY | O_CREAT | O_APPEND;
        default: return O_RDONLY;
    }
}

}  // namespace

TDiskFileData::~TDiskFileData() { Close(); }

bool TDiskFileData::Open(const TString& location, int mode) {
    // Closing first lets one object be reopened without leaking its earlier stream.
    Close();
    platform::RegularFile file = platform::OpenRegularFile(location.CStr(), OpenFlags(mode));
    // The warning is logged even when a descriptor came back; only a negative descriptor makes the
    // open fail.
    if (file.notRegular) LogPrintf("File %s is not a regular file: not opened", location.CStr());
    if (file.fd < 0) return false;
    stream_ = fdopen(file.fd, ModeText(mode));
    // When fdopen fails, nothing owns the descriptor any more, so it is closed here.
    if (!stream_) close(file.fd);
    textMode_ = IsTextMode(mode);
    return stream_ != nullptr;
}

void TDiskFileData::Close() {
    if (stream_) fclose(stream_);
    stream_ = nullptr;
    // Clearing the remembered byte keeps an Unget after Close or a reopen from pushing anything
    // back.
    lastByte_ = -1;
}

void TDiskFileData::Unget() {
    // Only one step back is possible: lastByte_ is cleared afterwards, so a second Unget does
    // nothing. In text mode the byte pushed back may be a carriage return that Read dropped.
    if (stream_ && lastByte_ >= 0) ungetc(lastByte_, stream_);
    lastByte_ = -1;
}

void TDiskFileData::Seek(int32_t offset, int origin) {
    if (!stream_) return;
    uint32_t size = static_cast<uint32_t>(GetSize());
    long position = ftell(stream_);
    // A failed ftell is taken as position 0. Example: position 40, size 100, offset 80 from the
    // current position gives 120, which is clamped to 100.
    uint32_t target = ClampSeek(offset, origin, position < 0 ? 0 : static_cast<uint32_t>(position), size);
    fseek(stream_, static_cast<long>(target), SEEK_SET);
    // fseek discards any pushed-back byte, so the remembered byte must go too.
    lastByte_ = -1;
}

int32_t TDiskFileData::GetSize() {
    if (!stream_) return 0;
    long position = ftell(stream_);
    // The size is found by seeking to the end, and the caller's position is put back afterwards.
    fseek(stream_, 0, SEEK_END);
    long size = ftell(stream_);
    fseek(stream_, position, SEEK_SET);
    return size < 0 ? 0 : static_cast<int32_t>(size);
}

int32_t TDiskFileData::Tell() { return stream_ ? static_cast<int32_t>(ftell(stream_)) : -1; }

int32_t TDiskFileData::Read(void* buffer, int32_t count) {
    if (!stream_ || count <= 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    if (!textMode_) {
        // At once: byte by byte, reading a picture cost a fifth as much as decoding it.
        size_t got = fread(out, 1, static_cast<size_t>(count), stream_);
        if (got > 0) lastByte_ = out[got - 1];
        return static_cast<int32_t>(got);
    }
    // Text reads go one byte at a time so carriage returns can be skipped. A count of 4 over
    // "a\r\nb" stores "a\nb" and returns 3.
    int32_t stored = 0;
    while (stored < count) {
        int c = getc(stream_);
        if (c == EOF) break;
        lastByte_ = c;
        if (textMode_ && c == '\r') continue;
        out[stored++] = static_cast<unsigned char>(c);
    }
    return stored;
}

int32_t TDiskFileData::Write(const void* buffer, int32_t count) {
    if (!stream_) return 0;
    return static_cast<int32_t>(fwrite(buffer, 1, static_cast<size_t>(count), stream_));
}

bool TDiskFileData::IsEof() { return !stream_ || feof(stream_); }

}  // namespace filelayer
