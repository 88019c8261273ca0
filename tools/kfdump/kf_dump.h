// kfdump's view of an asset: one JSON object with the records and every part's evaluated
// values per frame (the asset format of kfdump).
#pragma once

#include <string>

class KfAnimation;

// The JSON text, ending in a newline. Attributes appear under "frames" when their bit is set
// in _hasAttrFlags, each evaluated through its accessor at frames 0 .. FrameNum - 1; floats
// with 9 significant digits; type and operation names as their member names.
std::string KfDumpAsset(const KfAnimation& anim);
