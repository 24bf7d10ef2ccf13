// The temporary directory and paths the fuzz targets read and write in.
#include <stdlib.h>

#include <filesystem>

#include "core/program.h"
#include "fuzz_targets.h"

void morvu_fuzz_environment(const std::string& libdir)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "morvu-fuzz-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(tmpl.data());
    morvu_libdir = libdir;
    morvu_mazefile = (std::filesystem::path(libdir) / "maze").string();
    morvu_savefile = (dir / "morvu.sav").string();
    morvu_highscores = (dir / "highscores").string();
    morvu_inifile = (dir / "morvu.ini").string();
}
