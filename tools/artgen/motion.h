// Writing an animation of a rig: keys by role relative to the rest pose. A role the rig does
// not have is ignored, so one motion serves every form.
#pragma once

#include <string>

#include "tools/artgen/anim_doc.h"
#include "tools/artgen/paint.h"
#include "tools/artgen/rig.h"

namespace artgen {

class Motion {
 public:
  // end_frame is the last frame; loops put their closing keys on end_frame + 1.
  Motion(const Rig& rig, std::string name, int end_frame);

  bool Has(const std::string& role) const { return rig_.Has(role); }
  int end_frame() const { return doc_.end_frame; }

  // Offset from the rest position, pixels (y down).
  void Move(const std::string& role, int t, double dx, double dy, Ease e = Ease::Smooth);
  void MoveY(const std::string& role, int t, double dy, Ease e = Ease::Smooth);
  // Degrees, counter-clockwise on screen; a mirrored part turns the mirrored way.
  void Turn(const std::string& role, int t, double degrees, Ease e = Ease::Smooth);
  void Scale(const std::string& role, int t, double sx, double sy, Ease e = Ease::Smooth);
  void Fade(const std::string& role, int t, double alpha, Ease e = Ease::Smooth);
  // Shows cell n of a picture strip from frame t on.
  void Cell(const std::string& role, int t, int n);
  void Show(const std::string& role, int t, bool visible);
  void Prio(const std::string& role, int t, int prio);
  // Blends the part toward a colour by rate (0..1) through a Mix colour blend.
  void Tint(const std::string& role, int t, Rgb color, double rate, Ease e = Ease::Linear);

  // The finished document: rest keys on frame 0 for every part, then the motion's keys.
  AnimDoc Finish() const;

 private:
  PartDoc* Part(const std::string& role);
  const Rig& rig_;
  AnimDoc doc_;
};

}  // namespace artgen
