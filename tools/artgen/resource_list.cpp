/*
 * Turns the resource list into entries, one per line, stopping at the first bad line. Entries are
 * appended to *out, which is not cleared, so those before a bad line remain in it.
 * ReadResourceList loads the whole file, passes it to ParseResourceList and puts the file name
 * ahead of any message.
 */
#include "tools/artgen/resource_list.h"

#include <fstream>
#include <set>
#include <sstream>

namespace artgen {

bool ParseResourceList(const std::string& text, std::vector<ResourceEntry>* out,
                       std::string* error) {
  std::istringstream in(text);
  std::string line;
  std::set<std::string> seen;
  for (int n = 1; std::getline(in, line); ++n) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string kind, path, sprite, extra;
    // Blank and comment-only lines are skipped but still counted, so line numbers match the file.
    if (!(words >> kind)) continue;
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(n) + ": " + why;
      return false;
    };
    if (!(words >> path)) return fail("\"" + kind + "\" needs a path");
    ResourceEntry e{ResourceKind::Anim, path, "", n};
    if (kind == "anim") {
      e.kind = ResourceKind::Anim;
    } else if (kind == "absent") {
      e.kind = ResourceKind::Absent;
    } else if (kind == "clip") {
      e.kind = ResourceKind::Clip;
    } else if (kind == "atlas") {
      e.kind = ResourceKind::Atlas;
    } else if (kind == "sprite") {
      e.kind = ResourceKind::Sprite;
      if (!(words >> e.sprite)) return fail("a sprite needs its atlas and its name");
    } else {
      return fail("unknown kind \"" + kind + "\"");
    }
    if (words >> extra) return fail("unexpected \"" + extra + "\"");
    // A word was read, so path is not empty and front() is valid. The dots are matched as text, so
    // "a..b" is refused too.
    if (path.front() == '/' || path.find("..") != std::string::npos)
      return fail("\"" + path + "\" must stay inside the asset root");
    std::string key = kind + " " + path + " " + e.sprite;
    // Sharing the key of an anim entry, with its trailing space for the empty sprite, stops a path
    // from being both listed and absent.
    if (kind == "absent") key = "anim " + path + " ";
    if (!seen.insert(key).second) return fail("\"" + path + " " + e.sprite + "\" is listed twice");
    out->push_back(e);
  }
  return true;
}

bool ReadResourceList(const std::string& file, std::vector<ResourceEntry>* out,
                      std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read " + file;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!ParseResourceList(ss.str(), out, error)) {
    *error = file + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace artgen
