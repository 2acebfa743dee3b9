// The stored form of article text: every plain byte is kept shifted by one fixed key, so the
// pages do not read as plain text in the content file. The content kit, the reader and the
// extraction all use these two functions, never the key directly.
#pragma once

#include <cstdint>

namespace tl2 {

// Ends every page; occurs nowhere else in the text area.
inline constexpr uint8_t kPageBreak = 240;

// The shift of the stored form. Any non-zero value works as long as builder and readers agree;
// 0x5A keeps neither ASCII letters nor the page break recognisable in the stored bytes.
inline constexpr uint8_t kTextKey = 0x5A;

// The page break as it appears in the content file: (240 + kTextKey) mod 256.
inline constexpr uint8_t kStoredPageBreak = static_cast<uint8_t>(kPageBreak + kTextKey);

// Stored byte s -> plain byte (s - kTextKey) mod 256.
uint8_t DecodeStoredByte(uint8_t stored);

// Plain byte c -> stored byte (c + kTextKey) mod 256.
uint8_t EncodePlainByte(uint8_t plain);

}  // namespace tl2
