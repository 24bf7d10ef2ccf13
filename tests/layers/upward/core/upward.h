// Reaches up to the screen from the bottom layer.
#pragma once
#include "ui/colours.h"
