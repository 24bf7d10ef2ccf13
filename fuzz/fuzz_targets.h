// The readers of stored files as fuzz targets: each takes one input and aborts only on a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Points the program's files into a fresh temporary directory and the data files to libdir;
// called once before any target runs.
void morvu_fuzz_environment(const std::string& libdir);

// A saved game: gzip data is the file itself; anything else is JSON merged over a fresh
// game's save (or, when it is no JSON object, the file's text as it is).
int morvu_fuzz_savegame(const std::uint8_t* data, std::size_t size);
// The hall of fame file, read and listed.
int morvu_fuzz_scores(const std::uint8_t* data, std::size_t size);
// The settings file.
int morvu_fuzz_config(const std::uint8_t* data, std::size_t size);
