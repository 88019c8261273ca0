// Authoring files and a scratch folder for the importer tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace kfimport_test {

// Every tag, curves omitted, null and given, and two parts without optional members.
inline const char* kWalk = R"({
  "format": "kfanim/1",
  "name": "g_1_walk",
  "fps": 30,
  "endFrame": 11,
  "images": [ { "path": "g_1.png" } ],
  "parts": [
    { "name": "root", "type": "Root", "parent": -1 },
    { "name": "body", "type": "Normal", "parent": 0, "image": 0,
      "picArea": [0, 0, 64, 32], "origin": [32, 16], "alphaBlend": "Mix",
      "inherit": { "HIDE": { "use": true, "rate": 1.0 } },
      "keys": {
        "POSX": [ { "t": 0, "v": 0, "curve": { "type": "Linear" } }, { "t": 10, "v": 5 } ],
        "POSY": [ { "t": 0, "v": 3 } ],
        "ANGL": [ { "t": 0, "v": 0, "curve": { "type": "Bezier", "startT": 1, "endV": -2 } },
                  { "t": 6, "v": 45.5 } ],
        "SCAX": [ { "t": 0, "v": 1.5, "curve": null } ],
        "SCAY": [ { "t": 2, "v": 0.5, "curve": { "type": "Hermite", "startV": 1, "endV": 1 } },
                  { "t": 8, "v": 1 } ],
        "TRAN": [ { "t": 0, "v": 1 }, { "t": 4, "v": 0.25 } ],
        "PRIO": [ { "t": 0, "v": 2 } ],
        "FLPH": [ { "t": 3, "v": true } ],
        "FLPV": [ { "t": 0, "v": false }, { "t": 5, "v": true } ],
        "HIDE": [ { "t": 1, "v": false } ],
        "PCOL": [ { "t": 2, "v": { "target": "Overall", "op": "Mul", "colors": [[255, 0, 0, 255]] },
                    "curve": { "type": "Linear" } },
                  { "t": 6, "v": { "target": "None", "op": "Mix", "colors": [[0, 0, 0, 0]] } } ],
        "PALT": [ { "t": 0, "v": { "use": true, "page": 2, "block": 7 } } ],
        "VERT": [ { "t": 0, "v": [[0, 0], [0, 0], [0, 0], [0, 0]], "curve": { "type": "Linear" } },
                  { "t": 4, "v": [[4, -4], [8, 0], [0, 8], [-4, 4]] } ],
        "UDAT": [ { "t": 3, "v": { "num": 5, "point": [1, 2], "string": "step" } } ],
        "SNDF": [ { "t": 7, "v": { "flags": 3, "soundId": 9, "noteOn": 60, "volume": 100,
                                   "loopNum": 1, "userData": 4000000000 } } ],
        "IMGX": [ { "t": 0, "v": 0 }, { "t": 2, "v": 2 } ],
        "IMGY": [ { "t": 0, "v": -1 } ],
        "IMGW": [ { "t": 0, "v": 4 } ],
        "IMGH": [ { "t": 0, "v": 0 }, { "t": 11, "v": 0 } ],
        "ORFX": [ { "t": 0, "v": 1 } ],
        "ORFY": [ { "t": 0, "v": -1 } ]
      } },
    { "name": "arm", "parent": 1, "picArea": [64, 0, 96, 16] },
    { "name": "pivot", "type": "Null", "parent": 0 }
  ]
})";

class Scratch {
 public:
  Scratch() {
    // The counter separates several folders within one process and the pid separates processes
    // running at once; the first folder of process 500 ends in "_500_1".
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("kfimport_test_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    std::filesystem::create_directories(dir_);
    // Four bytes a pixel, all 255, give an opaque white sheet. At 128 x 128 it covers both picArea
    // boxes in kWalk, whose furthest corner values are 96 and 32.
    std::vector<uint8_t> rgba(128 * 128 * 4, 255);
    engine::Texture::SavePng(Path("g_1.png"), 128, 128, rgba);
  }
  ~Scratch() { std::filesystem::remove_all(dir_); }
  // A copy would hold the same dir_, and whichever object died first would delete the folder under
  // the other.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Only joins the name to the folder; nothing is created or checked, so it also serves for
  // outputs that must not exist yet.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary that ends with this statement, so the text is flushed and closed
    // before the caller gets the path. Binary mode keeps the bytes as given, and a file of the
    // same name is replaced.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so sorting lets a test compare against a fixed
    // list. That list includes g_1.png as well.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace kfimport_test
