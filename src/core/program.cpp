// The program's version, file paths and settings.
#include "core/program.h"

const char* const morvu_version = MORVU_VERSION;
std::string morvu_libdir;
std::string morvu_mesgfile;
std::string morvu_helpfile;
std::string morvu_mazefile;
std::string morvu_fortunes;
std::string morvu_highscores;
std::string morvu_inifile;
std::string morvu_savefile;
game_config config;
