// Stored values from outside (a damaged or edited preferences store): the line before the first line end
// keys the cipher, the rest is deciphered as Base64 text and as raw blocks, and enciphered and deciphered
// back. Sizes asked for first must be the sizes delivered, and a round trip gives back what went in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/core/base/string_cipher.h"

namespace {

using Cipher = int (TStringCipher::*)(const void*, size_t, void*, size_t, bool);

// Runs one direction with the size asked for first; the result in an exact-size buffer, null when refused.
std::unique_ptr<uint8_t[]> Run(TStringCipher& cipher, Cipher run, std::string_view in, bool base64, size_t* length) {
    int needed = (cipher.*run)(in.data(), in.size(), nullptr, 0, base64);
    if (needed < 0) return nullptr;
    auto out = std::make_unique<uint8_t[]>(static_cast<size_t>(needed) + 1);
    if (needed > 0 && (cipher.*run)(in.data(), in.size(), out.get(), static_cast<size_t>(needed) - 1, base64) != needed)
        std::abort();
    if ((cipher.*run)(in.data(), in.size(), out.get(), static_cast<size_t>(needed), base64) != 0 ||
        cipher.LastLength() != static_cast<size_t>(needed))
        std::abort();
    *length = static_cast<size_t>(needed);
    return out;
}

void RoundTrip(TStringCipher& cipher, std::string_view value, bool base64) {
    size_t enciphered = 0, deciphered = 0;
    auto sealed = Run(cipher, &TStringCipher::Encipher, value, base64, &enciphered);
    if (!sealed) std::abort();
    auto opened = Run(cipher, &TStringCipher::Decipher,
                      std::string_view(reinterpret_cast<const char*>(sealed.get()), enciphered), base64, &deciphered);
    if (!opened || deciphered != value.size() || std::memcmp(opened.get(), value.data(), value.size()) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t lineEnd = input.find('\n');
    std::string_view key = lineEnd == std::string_view::npos ? std::string_view() : input.substr(0, lineEnd);
    std::string_view value = lineEnd == std::string_view::npos ? input : input.substr(lineEnd + 1);

    TStringCipher cipher;
    cipher.SetKey(TString(key.data(), static_cast<unsigned>(key.size())));
    size_t length = 0;
    for (bool base64 : {true, false}) {
        Run(cipher, &TStringCipher::Decipher, value, base64, &length);
        RoundTrip(cipher, value, base64);
    }
    TString text(value.data(), static_cast<unsigned>(value.size()));
    if (cipher.DecipherText(cipher.EncipherText(text)) != text) std::abort();
    cipher.DecipherText(text);
    return 0;
}
