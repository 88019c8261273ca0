// The .kfa binary asset: a built KfAnimation, little-endian throughout.
//
// Header (16 bytes): magic "KFA\x1A", u32 format version, u32 payload length (bytes after the
// header), u32 CRC-32C of the payload.
//
// Payload:
//   animation  str name, str OriginalPath, u8 UseScaleFactor, f32 ScaleFactor, i32 FPS,
//              i32 EndFrame, u8 hvFlipForImageOnly, i32 ImportedTime, i32 ImportedTimeHigh,
//              u32 image count, images, u32 part count, parts
//   image      str path, i32 width, i32 height, i32 bpp
//   part       str Name, i32 Type, i32 PicArea[4] (L, T, R, B), i32 OriginX, OriginY, MyId,
//              ParentId, ChildNum, SrcObjId, i32 SrcObjType, i32 AlphaBlendType,
//              i32 InheritState.Type, 21 x (u8 Use, f32 Rate),
//              u32 _hasAttrFlags, u8 HasTrancparency, i32 FrameNum,
//              u8 has UVs [4 x (f32 u, f32 v)], u8 has OrgVertices [4 x (f32 x, y, z)],
//              21 tracks in KfKeyAttr order
//   track      u32 key count, keys, u32 slot count (0: no array), slots
//   key        i32 Time, i32 ValueType, u8 has curve [i32 Type, f32 StartT, StartV, EndT,
//              EndV], value
//   slots      when the slot count is not 0: u32 run count, runs of (i32 RefKeyIndex, u32 slot
//              count) that cover the slots in order, then 4 bytes per slot:
//              plain kinds: the value (bool as u32 0/1; zero when RefKeyIndex is not -1);
//              structured kinds: when RefKeyIndex is -1, the source: u32 k for the value
//              object of key k of this track, kKfaOwnValue for an object of its own (zero
//              for the other slots); then the objects of their own, in slot order
//   values     bool u8; int i32; float f32;
//              colour blend: i32 Target, i32 Operation, u32 n, n x u8[4] (R, G, B, A)
//              palette: u8 Use, i32 Page, u8 Block
//              vertex: u32 n, n x (i32 X, i32 Y)
//              user data: u8 IsNum, i32 Num, u8 IsRect, u8 has [i32 x4], u8 IsPoint,
//                         u8 has [i32 x2], u8 IsString, u8 has [str]
//              sound: i32 Flags, u8 SoundId, NoteOn, Volume, LoopNum, u32 UserData
//   str        u32 byte length, UTF-8 bytes
//
// Slots that show a key's own value object name that key, so the sharing between keys and
// slots survives the round trip.
#pragma once

#include <cstdint>

inline constexpr uint8_t kKfaMagic[4] = {'K', 'F', 'A', 0x1A};
inline constexpr uint32_t kKfaVersion = 4;
inline constexpr uint32_t kKfaHeaderBytes = 16;
// The source of a structured slot that holds a value object of its own.
inline constexpr uint32_t kKfaOwnValue = 0xFFFFFFFFu;

// Bounds on what a reader accepts; each keeps a damaged or hostile file from making the
// reader or the player allocate or loop without end, or overflow integer arithmetic.
inline constexpr uint32_t kKfaMaxFileBytes = 256u << 20;
inline constexpr uint32_t kKfaMaxStringBytes = 1u << 16;
inline constexpr uint32_t kKfaMaxImages = 1u << 12;
inline constexpr uint32_t kKfaMaxParts = 1u << 14;
inline constexpr int32_t kKfaMaxFrames = 1 << 20;
inline constexpr uint32_t kKfaMaxColors = 1u << 10;
inline constexpr uint32_t kKfaMaxVertices = 1u << 10;
inline constexpr int32_t kKfaMaxImageSide = 1 << 14;
// Key frame numbers lie in [0, kKfaMaxKeyTime].
inline constexpr int32_t kKfaMaxKeyTime = 1 << 24;
// Picture rectangles, origins and the image and origin offsets lie within +-kKfaMaxCoord.
inline constexpr int32_t kKfaMaxCoord = 1 << 26;
// Positions and priorities lie within +-kKfaMaxPlainInt, as the importer writes them: a
// priority goes through a float on its way to the draw order, and a float holds every integer
// up to 2^24 exactly, while one near 2^31 rounds beyond what an int32 holds.
inline constexpr int32_t kKfaMaxPlainInt = 1 << 24;
