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
//   part       str Name, then as svarints: Type, PicArea (L, T, R, B), OriginX, OriginY, MyId,
//              ParentId, ChildNum, SrcObjId, SrcObjType, AlphaBlendType, InheritState.Type;
//              21 x inheritance param, varint _hasAttrFlags, u8 HasTrancparency,
//              svarint FrameNum, u8 has UVs [4 x (f32 u, f32 v)],
//              u8 has OrgVertices [4 x (f32 x, y, z)], varint track mask (bit a: attribute a
//              has a track: those with a flag, keys or frames), the tracks in KfKeyAttr order
//   inheritance param  u8: kKfaInheritUse | kKfaInheritWholeRate (a rate of 1, else f32 Rate
//              follows)
//   track      varint key count, keys, varint frame count (0: no array), [structured kinds:
//              varint count of frames that hold an object of their own], runs covering the
//              frames in order
//   key        svarint frame step (Time minus the previous key's, -1 before the first),
//              varint ValueType, curve byte [params], value
//   curve byte 0: no curve; else 0x80 | type (low 4 bits), with 0x10 (parameters all zero) or
//              0x20 (the previous key's parameters), else f32 StartT, StartV, EndT, EndV follow
//   run        varint (length << 2 | KfaRun), then by kind:
//              Key: varint key index: the frames show that key (RefKeyIndex)
//              KeyObject (structured): varint key index: the frames hold that key's object
//              Repeat: one value, which every frame of the run holds (each structured frame a
//                object of its own with that value)
//              Own: plain: u8 width (1 to 4), a value per frame in width bytes; structured:
//                a value per frame
//   plain values  bits as u32 (bool 0/1, int, float bits), written as the zigzag form of the
//              change from the previous value of the same chain (keys; frames of their own),
//              which starts at 0: keys and Repeat runs as svarints, Own runs in width bytes
//   structured values  colour blends and corner offsets as changes from the previous value of
//              their chain (kfa_values.h), the others whole:
//              palette: u8 Use, i32 Page, u8 Block
//              user data: u8 IsNum, i32 Num, u8 IsRect, u8 has [i32 x4], u8 IsPoint,
//                         u8 has [i32 x2], u8 IsString, u8 has [str]
//              sound: i32 Flags, u8 SoundId, NoteOn, Volume, LoopNum, u32 UserData
//   str        u32 byte length, UTF-8 bytes
//   varint     7 bits a byte, low first, high bit on all bytes but the last; svarint: the
//              varint of the zigzag form (0, -1, 1, -2 ... as 0, 1, 2, 3 ...)
//
// Frames that show a key's own value object name that key, so the sharing between keys and
// frames survives the round trip.
#pragma once

#include <cstdint>

inline constexpr uint8_t kKfaMagic[4] = {'K', 'F', 'A', 0x1A};
inline constexpr uint32_t kKfaVersion = 5;
inline constexpr uint32_t kKfaHeaderBytes = 16;
// The kinds of run of a track's frames (the low 2 bits of a run's head).
enum class KfaRun : uint32_t { Key = 0, KeyObject = 1, Repeat = 2, Own = 3 };
// An inheritance param's byte.
inline constexpr uint8_t kKfaInheritUse = 1;
inline constexpr uint8_t kKfaInheritWholeRate = 2;

// Bounds on what a reader accepts; each keeps a damaged or hostile file from making the
// reader or the player allocate or loop without end, or overflow integer arithmetic.
inline constexpr uint32_t kKfaMaxFileBytes = 256u << 20;
inline constexpr uint32_t kKfaMaxStringBytes = 1u << 16;
inline constexpr uint32_t kKfaMaxImages = 1u << 12;
inline constexpr uint32_t kKfaMaxParts = 1u << 14;
inline constexpr int32_t kKfaMaxFrames = 1 << 20;
// Frame values of all tracks of an asset together: runs let a few bytes stand for many frames,
// so the file's size alone does not bound them.
inline constexpr uint64_t kKfaMaxFrameValues = uint64_t{1} << 23;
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
