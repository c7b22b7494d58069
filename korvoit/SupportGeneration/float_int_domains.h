// Support lines handed to code that works in part units: every vertex of a
// polyline (or list) turned between thousandths of an inch and part-unit
// floats in place. A vertex in the float domain holds the bits of a 32-bit
// float in each of its x, y and z (read them with std::bit_cast<float>);
// nothing else of the vertex changes, and the extents are left as they are.
#pragma once

class N_POLYLINE;
class N_POLYLIST;

namespace convert_float_int_domains {

// Integer to float: each coordinate divided by get_conversion_factor().
void old_style(N_POLYLINE* line);
void old_style(N_POLYLIST* lines);
// Float back to integer: multiplied by get_conversion_factor() and
// truncated.
void new_style(N_POLYLINE* line);
void new_style(N_POLYLIST* lines);

}  // namespace convert_float_int_domains
