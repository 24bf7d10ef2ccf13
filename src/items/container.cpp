// Containers.
#include "items/container.h"

// Containers are opened and disarmed once their contents can be handled.
bool container_open_here(player*)
{
    return false;
}

bool container_disarm_here(player*)
{
    return false;
}
