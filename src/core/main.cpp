// The program's entry point.
#include "core/morvu.h"

int main(int argc, char** argv)
{
    return morvu_main(argc, argv);
}
