// The derived settings of region finding: the limits that follow from the
// support angle, the units and the support parameters, and the release of
// the stage. The settings themselves live in the stage's state record
// (region_finding_state.h); every run computes them again.
#pragma once

// Release of the stage: the text printed for "-version" and the value
// written as the region definition file's version.
inline constexpr const char* Ctl2OdfreleaseNum = "3.01";
inline constexpr float Ctl2OdfreleaseNumValue = 3.01f;

// 1.0 for inch parts, 1/25.4 for millimetre parts (after the process inch
// flag): support parameter lengths are in inches, and dividing by this
// factor gives part units.
float region_unit_factor();

// Computes the derived settings from max_angle and the current units: the
// angle limits (single precision, pi as 3.1415927f), area, the minimum
// triangle width (and its square) from "Min Width For Triangle Inclusion"
// and t_len from "Partially Supported Test Length", both given in inches.
void init_region_trig(float min_width_for_triangle_inclusion,
                      float partially_supported_test_length);

// The platform rest height for a platform at support_bottom (inches, as the
// support parameters give it) and layers of layer_thickness (part units);
// a thickness that is not a positive number still lets what lies on the
// platform itself (within a thousandth of an inch) rest there.
float platform_rest_height_for(float support_bottom, double layer_thickness);
// The same for a part in inches (inch_part) or millimetres, whatever the
// process-wide flag says: the one rule by which a part rests on the
// platform, for region finding and for the job check alike.
float platform_rest_height(float support_bottom, double layer_thickness, bool inch_part);
