// The program's version, file paths and settings, set at start-up and read by every layer.
#pragma once

#include <string>

#include "core/config.h"

extern const char* const morvu_version;
extern std::string morvu_libdir;
extern std::string morvu_mesgfile;
extern std::string morvu_helpfile;
extern std::string morvu_mazefile;
extern std::string morvu_fortunes;
extern std::string morvu_highscores;
extern std::string morvu_inifile;
extern std::string morvu_savefile;
extern game_config config;
