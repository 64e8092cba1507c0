/*
 * Implements TString as a pointer to a shared body holding calloc'd text, a reference count, the
 * capacity and the cached length. Copies share the body and raise its count; mutators reach the
 * text through Unshare or MakeRoom, which call Reserve for a fresh private body, so other holders
 * keep the old text. Where bytes are copied in, the length is cut at their first NUL. Formatting
 * tries a stack buffer and makes a second pass into an exact-size body when the output does not
 * fit. The UTF-8 helpers work on single code points and touch no body.
 */
#include "engine/core/base/tstring.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Floor for buffers made by Reserve, MakeRoom, the counted constructor and operator+, so short
// appends do not reallocate each time; the C-string constructor takes exactly strlen + 1.
constexpr uint32_t kMinCapacity = 16;
// Only output of 4096 bytes or more needs VFormat's second vsnprintf pass.
constexpr size_t kStackFormatBuffer = 4096;

// The cast matters: UTF-8 bytes of 0x80 and above are negative as char, and toupper on a negative
// value other than EOF is undefined.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameByte(char a, char b, bool ignoreCase) { return ignoreCase ? Upper(a) == Upper(b) : a == b; }

// The caller must ensure subLength bytes are readable at text; Find bounds i so that i + subLength
// never passes the length.
bool MatchesAt(const char* text, const char* sub, unsigned subLength, bool ignoreCase) {
    for (unsigned i = 0; i < subLength; ++i)
        if (!SameByte(text[i], sub[i], ignoreCase)) return false;
    return true;
}

}  // namespace

// calloc zeroes the whole buffer, so the text is terminated at every length up to capacity - 1. On
// failure callers keep a null body, which reads as an empty string.
TString::Body* TString::NewBody(uint32_t capacity) {
    Body* body = new (std::nothrow) Body;
    if (!body) return nullptr;
    body->text = static_cast<char*>(std::calloc(capacity, 1));
    if (!body->text) {
        delete body;
        return nullptr;
    }
    body->refcount = 1;
    body->capacity = capacity;
    body->length = 0;
    return body;
}

TString::TString(const char* text) {
    if (!text) text = "";
    uint32_t capacity = static_cast<uint32_t>(std::strlen(text)) + 1;
    body_ = NewBody(capacity);
    if (!body_) return;
    std::memcpy(body_->text, text, capacity);
    body_->length = capacity - 1;
}

// The length stops at the first NUL in the bytes: "ab\0cd" with count 5 gives length 2. Null bytes
// or a zero count give an empty string that still has a buffer.
TString::TString(const char* bytes, unsigned count) {
    body_ = NewBody(std::max(count + 1, kMinCapacity));
    if (!body_ || !bytes || !count) return;
    std::memcpy(body_->text, bytes, count);
    body_->length = static_cast<uint32_t>(strnlen(body_->text, count));
}

TString::TString(const TString& other) : body_(other.body_) {
    if (body_) ++body_->refcount;
}

TString::TString(TString&& other) noexcept : body_(other.body_) { other.body_ = nullptr; }

TString::~TString() { Release(); }

// The body is freed only by its last holder; body_ is nulled either way.
void TString::Release() {
    if (body_ && --body_->refcount == 0) {
        std::free(body_->text);
        delete body_;
    }
    body_ = nullptr;
}

// Copy-and-swap: the copy raises other's count before our old body is released by the copy's
// destructor.
TString& TString::operator=(const TString& other) {
    if (body_ == other.body_) return *this;
    TString copy(other);
    std::swap(body_, copy.body_);
    return *this;
}

TString& TString::operator=(TString&& other) noexcept {
    if (this != &other) {
        Release();
        body_ = other.body_;
        other.body_ = nullptr;
    }
    return *this;
}

TString& TString::operator=(const char* text) { return *this = TString(text); }

// At most capacity - 1 bytes are kept, so a smaller reserve truncates: a 20-byte text after
// Reserve(5) keeps 15. When allocation fails the string is left as it was.
void TString::Reserve(unsigned capacity) {
    Body* fresh = NewBody(std::max(capacity, kMinCapacity));
    if (!fresh) return;
    fresh->length = std::min(Length(), fresh->capacity - 1);
    if (body_) std::memcpy(fresh->text, body_->text, fresh->length);
    Release();
    body_ = fresh;
}

// Reserving the same capacity yields a private copy of the same text.
void TString::Unshare() {
    if (body_ && body_->refcount > 1) Reserve(body_->capacity);
}

// needed is 64-bit so a length of UINT32_MAX cannot wrap. Capacity doubles from max(capacity, 16):
// length 40 needs 41, giving 16, 32, 64. The final check answers false both past 32 bits and when
// Reserve could not allocate.
bool TString::MakeRoom(uint32_t length) {
    uint64_t needed = static_cast<uint64_t>(length) + 1;
    if (body_ && body_->refcount == 1 && needed <= body_->capacity) return true;
    uint64_t capacity = std::max(Capacity(), kMinCapacity);
    while (capacity < needed) capacity *= 2;
    if (capacity > UINT32_MAX) return false;
    Reserve(static_cast<unsigned>(capacity));
    return body_ && body_->refcount == 1 && needed <= body_->capacity;
}

unsigned TString::Length() const { return body_ ? body_->length : 0; }

const char* TString::CStr() const { return body_ ? body_->text : ""; }

char TString::CharAt(unsigned index) const { return index < Length() ? body_->text[index] : 0; }

int TString::ToInt() const {
    // atoi's reading, but defined for values past the int range.
    long value = std::strtol(CStr(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

float TString::ToFloat() const { return static_cast<float>(std::atof(CStr())); }

// strcmp compares bytes as unsigned char and may answer any magnitude; the result is narrowed to
// -1, 0 or 1.
int TString::Compare(const TString& other) const {
    int result = std::strcmp(CStr(), other.CStr());
    return (result > 0) - (result < 0);
}

// Backwards, start counts from the end: "abca" searched for 'a' with start 1 scans from index 2
// down and answers 0. A start outside 0..length-1 answers -1.
int TString::FindChar(char c, int flags, int start) const {
    int length = static_cast<int>(Length());
    if (start < 0 || start >= length) return -1;
    bool ignoreCase = flags & kIgnoreCase;
    const char* text = CStr();
    if (flags & kBackwards) {
        for (int i = length - 1 - start; i >= 0; --i)
            if (SameByte(text[i], c, ignoreCase)) return i;
    } else {
        for (int i = start; i < length; ++i)
            if (SameByte(text[i], c, ignoreCase)) return i;
    }
    return -1;
}

// Backwards, the first candidate is the last place sub fits, less start: "abcabc" for "bc" with
// start 0 tries index 4 first. Forwards, an empty sub matches at start.
int TString::Find(const TString& sub, int flags, int start) const {
    int length = static_cast<int>(Length());
    if (start < 0 || start >= length) return -1;
    unsigned subLength = sub.Length();
    bool ignoreCase = flags & kIgnoreCase;
    const char* text = CStr();
    if (flags & kBackwards) {
        for (int i = length - static_cast<int>(subLength) - start; i >= 0; --i)
            if (MatchesAt(text + i, sub.CStr(), subLength, ignoreCase)) return i;
    } else {
        for (int i = start; i + static_cast<int>(subLength) <= length; ++i)
            if (MatchesAt(text + i, sub.CStr(), subLength, ignoreCase)) return i;
    }
    return -1;
}

// A negative start becomes 0; a negative or too large count takes the rest: "hello".Mid(3, 10) is
// "lo".
TString TString::Mid(int start, int count) const {
    int length = static_cast<int>(Length());
    if (start < 0) start = 0;
    if (start >= length || count == 0) return TString();
    int available = length - start;
    if (count < 0 || count > available) count = available;
    return TString(CStr() + start, static_cast<unsigned>(count));
}

// A fresh body is built, so neither operand changes even when both share one.
TString TString::operator+(const TString& other) const {
    unsigned length = Length(), otherLength = other.Length();
    TString result;
    result.body_ = NewBody(std::max(length + otherLength + 1, kMinCapacity));
    if (!result.body_) return result;
    std::memcpy(result.body_->text, CStr(), length);
    std::memcpy(result.body_->text + length, other.CStr(), otherLength);
    result.body_->length = length + otherLength;
    return result;
}

TString TString::operator+(char c) const { return *this + TString(&c, 1); }

// An empty addition returns before MakeRoom, leaving a shared body shared; the copy includes the
// terminator.
TString& TString::operator+=(const TString& other) {
    TString keep(other);  // the source may be this very string
    unsigned length = Length(), otherLength = keep.Length();
    if (otherLength == 0 || !MakeRoom(length + otherLength)) return *this;
    std::memcpy(body_->text + length, keep.CStr(), otherLength + 1);
    body_->length = length + otherLength;
    return *this;
}

TString& TString::operator+=(char c) { return *this += TString(&c, 1); }

TString& TString::Append(const char* bytes, unsigned count) { return *this += TString(bytes, count); }

// With terminate false the text past the write survives: "hello" written "XY" at 1 gives "hXYlo"
// (length 5); with terminate true it gives "hXY". Both answer 3. When MakeRoom fails, nothing is
// written and pos is answered.
int TString::WriteAt(int pos, const char* bytes, unsigned count, bool terminate) {
    uint32_t length = Length();
    if (pos < 0 || static_cast<uint32_t>(pos) > length) pos = static_cast<int>(length);  // never leave a gap
    uint32_t end = static_cast<uint32_t>(pos) + count;
    if (!MakeRoom(std::max(end, length))) return pos;
    char* at = body_->text + pos;
    std::memmove(at, bytes, count);
    // Written past the end, the text ends behind the bytes: what lay beyond the old end is no text.
    bool ended = terminate || end > length;
    if (ended) body_->text[end] = 0;
    // A NUL among the written bytes ends the text there: writing "a\0b" at 0 leaves length 1.
    const void* nul = std::memchr(at, 0, count);
    body_->length = nul ? static_cast<uint32_t>(static_cast<const char*>(nul) - body_->text) : ended ? end : length;
    return static_cast<int>(end);
}

// A negative or too large count erases to the end; the +1 moves the terminator with the tail.
void TString::Erase(int pos, int count) {
    int length = static_cast<int>(Length());
    if (pos < 0 || pos >= length || count == 0) return;
    Unshare();
    if (count < 0 || count > length - pos) count = length - pos;
    std::memmove(body_->text + pos, body_->text + pos + count, static_cast<size_t>(length - pos - count) + 1);
    body_->length = static_cast<uint32_t>(length - count);
}

// Each match is rewritten as the replacement, terminated, then the saved tail appended. Forwards,
// the next search starts after the replacement so it is not rescanned: "aXa" with "a" to "bb",
// replace all, gives "bbXbb". Backwards, start = Length() - pos makes the next candidate end at or
// before pos.
void TString::Replace(const TString& find, const TString& replacement, int flags) {
    unsigned findLength = find.Length();
    if (findLength == 0 || IsEmpty()) return;  // an empty pattern would match forever
    // Held copies, since find or replacement may share this string's body, which the writes
    // change.
    TString keepFind(find), keepReplacement(replacement);
    unsigned replacementLength = keepReplacement.Length();
    int searchFlags = flags & (kIgnoreCase | kBackwards);
    int start = 0;
    for (;;) {
        int pos = Find(keepFind, searchFlags, start);
        if (pos < 0) break;
        TString tail = Mid(pos + static_cast<int>(findLength));
        WriteAt(pos, keepReplacement.CStr(), replacementLength, true);
        WriteAt(-1, tail.CStr(), tail.Length(), true);
        if (!(flags & kReplaceAll)) break;
        start = (flags & kBackwards) ? static_cast<int>(Length()) - pos
                                     : pos + static_cast<int>(replacementLength);
    }
}

void TString::MakeLower() {
    Unshare();
    if (!body_) return;
    for (char* p = body_->text; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

TString TString::Format(const char* format, ...) {
    TString result;
    va_list args;
    va_start(args, format);
    result.VFormat(format, args);
    va_end(args);
    return result;
}

void TString::SetFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VFormat(format, args);
    va_end(args);
}

// A va_list cannot be read again once vsnprintf has used it, so each pass takes its own copy. A
// negative result, an encoding error, leaves the string empty.
void TString::VFormat(const char* format, va_list args) {
    char buffer[kStackFormatBuffer];
    va_list first;
    va_copy(first, args);
    int written = std::vsnprintf(buffer, sizeof buffer, format, first);
    va_end(first);
    if (written < 0) {
        *this = TString();
        return;
    }
    if (static_cast<size_t>(written) < sizeof buffer) {
        *this = TString(buffer, static_cast<unsigned>(written));
        return;
    }
    TString result;
    result.body_ = NewBody(static_cast<uint32_t>(written) + 1);
    if (result.body_) {
        va_list second;
        va_copy(second, args);
        std::vsnprintf(result.body_->text, result.body_->capacity, format, second);
        va_end(second);
        // As in the short case: the text ends at its first NUL, whatever was written past it.
        result.body_->length = static_cast<uint32_t>(strnlen(result.body_->text, static_cast<size_t>(written)));
    }
    *this = std::move(result);
}

// Continuation bytes 0x80 to 0xBF answer 1, which DecodeUtf8 then refuses.
int TString::Utf8SequenceLength(unsigned char lead) {
    if (lead == 0) return 0;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Example: U+00E9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9. Inside the
// 16-bit range only the three listed values are refused, answering 0 with nothing written.
int TString::EncodeUtf8(uint32_t cp, char* out) {
    auto put = [out](int i, uint32_t byte) { out[i] = static_cast<char>(byte); };
    if (cp < 0x80) {
        put(0, cp);
        return 1;
    }
    if (cp < 0x800) {
        put(0, 0xC0 | (cp >> 6));
        put(1, 0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        if (cp == 0xFFFE || cp == 0xFEFF || cp == 0xFFFF) return 0;
        put(0, 0xE0 | (cp >> 12));
        put(1, 0x80 | ((cp >> 6) & 0x3F));
        put(2, 0x80 | (cp & 0x3F));
        return 3;
    }
    if (cp < 0x110000) {
        put(0, 0xF0 | (cp >> 18));
        put(1, 0x80 | ((cp >> 12) & 0x3F));
        put(2, 0x80 | ((cp >> 6) & 0x3F));
        put(3, 0x80 | (cp & 0x3F));
        return 4;
    }
    return 0;
}

// Each byte is summed whole, its marker bits included, and the per-length offset then removes
// them: C3 A9 sums to 0x3169 and answers 0xE9.
uint32_t TString::DecodeUtf8(const char* p) {
    static const uint32_t kOffsets[4] = {0, 0x3080, 0xE2080, 0x3C82080};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(p);
    int length = Utf8SequenceLength(bytes[0]);
    if (length == 0) return 0;
    if (length == 1) return bytes[0] >= 0x80 ? 0 : bytes[0];
    uint32_t sum = bytes[0];
    for (int i = 1; i < length; ++i) {
        if (bytes[i] < 0x80) return 0;  // also stops at the terminator
        sum = (sum << 6) + bytes[i];
    }
    return sum - kOffsets[length - 1];
}

// A refused code point gives an empty string.
TString TString::FromCodePoint(uint32_t codepoint) {
    char bytes[4];
    int count = EncodeUtf8(codepoint, bytes);
    return count ? TString(bytes, static_cast<unsigned>(count)) : TString();
}
