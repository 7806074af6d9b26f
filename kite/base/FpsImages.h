#pragma once

// The built-in PNG of the statistics digits (999 x 54 RGBA, one row of 12 x 32 cells from "."
// to "~"), drawn by tools/make_fps_images.py.
extern const unsigned char kt_fps_images_png[];

// The byte length of kt_fps_images_png.
unsigned int kt_fps_images_len();
