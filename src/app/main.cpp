// The program's entry point.
#include "app/morvu.h"

int main(int argc, char** argv)
{
    return morvu_main(argc, argv);
}
