// Key lists of authoring parts: the value kinds by tag, curves and the ordering rules.
#pragma once

#include <nlohmann/json.hpp>

#include "anim/model/kf_enums.h"
#include "tools/kfimport/kf_import_json.h"

class KfPartRes;

// Adds every key of one tag's list to part through AddKeyFrame, each with its own value
// object. Throws KfImportError for a wrong value kind, keys out of order or two on one frame.
void KfImportKeys(KfImportPlace at, KfKeyAttr attr, const nlohmann::json& keys, KfPartRes& part);
