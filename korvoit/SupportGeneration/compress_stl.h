// The stand-alone conversion of a binary STL file into a triangle list file
// ("compress_stl file.stl [INCH | MM] [options]"); every solid of the STL is
// appended to <base>.ctl.
#pragma once

// Result 0 after the conversion, 1 after "-version", the usage text or an
// error (messages 4, 14, 15).
int compress_stl(int argc, char** argv);
