// Reading and writing binary data of the other byte order. The tool runs
// little-endian and writes its own files in host order; these routines reverse
// the bytes of each item for files that come from, or go to, a big-endian host.
#pragma once

#include <cstddef>
#include <cstdio>

// Reads count items of size bytes into buffer and reverses the bytes of each
// item that was read completely; returns the number of items read.
std::size_t fread_(void* buffer, std::size_t size, std::size_t count, FILE* stream);
std::size_t fread2_(void* buffer, std::size_t size, std::size_t count, FILE* stream);

// Writes count items of size bytes with the bytes of each item reversed, the
// data itself unchanged; returns the number of items written.
std::size_t _fwrite2(const void* data, std::size_t size, std::size_t count, FILE* stream);

// Reverses the bytes of each of count items of size bytes in place (nothing
// for count <= 0).
void byte_swap(void* data, int size, int count);
