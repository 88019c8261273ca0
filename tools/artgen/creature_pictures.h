// The drawing of each creature picture, in the picture's own box (0, 0) - (w, h).
#pragma once

#include <cairo.h>

#include "tools/artgen/forms.h"

namespace artgen {

constexpr double kPictureMargin = 6;

void DrawBody(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawShadow(cairo_t* cr, double w, double h);
void DrawFoot(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawArm(cairo_t* cr, const FormStyle& f, double w, double h);
// One cell of the eye strip: both eyes, their centres `spacing` apart.
void DrawEyes(cairo_t* cr, const FormStyle& f, int cell, double w, double h, double spacing,
              double eye_w, double eye_h);
void DrawMouth(cairo_t* cr, const FormStyle& f, int cell, double w, double h);
void DrawCheeks(cairo_t* cr, double w, double h, double spacing);
void DrawGlow(cairo_t* cr, double w, double h);
void DrawSparkle(cairo_t* cr, double w, double h);

// Features (feature_pictures.cpp). The left one of a pair; the right one is its mirror.
void DrawEar(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawTail(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawHorn(cairo_t* cr, const FormStyle& f, double w, double h, bool big);
void DrawSideFin(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawTopFin(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawSpikes(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawShell(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawWing(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawFeatherWing(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawBatWing(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawCrown(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawCape(cairo_t* cr, const FormStyle& f, double w, double h);
void DrawHalo(cairo_t* cr, double w, double h);
void DrawGem(cairo_t* cr, const FormStyle& f, double w, double h);
// Small flowers in bloom on the ground around the feet.
void DrawFlowers(cairo_t* cr, const FormStyle& f, double w, double h);

}  // namespace artgen
