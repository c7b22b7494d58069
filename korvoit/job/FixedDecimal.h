// Fixed-point decimal text of a number, as printf's "%.*f" writes it in the
// classic locale: the exact binary value rounded to the given decimals, ties
// to even, a '-' for every negative value (also one that rounds to zero and
// -0.0). The build text's move lines are most of its bytes, and the general
// conversion of the standard library is several times slower than the
// integer arithmetic that suffices for the coordinates, heights and speeds
// it holds.
#pragma once

namespace kvf_text {

// Writes the text of value with decimals (1 to 9) digits after the point
// into [first, last); returns the end of the text, or nullptr (nothing
// usable written) when it does not fit.
char* WriteFixed(char* first, char* last, double value, int decimals);

// What std::strtof(text, end) reads, bit for bit: the plain decimals the
// build text holds ("-12.345", up to 7 digits) without the general
// conversion, which re-reading the text spends most of its time in; any
// other text (blanks, exponents, hex, more digits) goes to strtof.
float ReadFloat(const char* text, char** end);

}  // namespace kvf_text
