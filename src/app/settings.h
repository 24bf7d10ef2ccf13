// The settings dialogue of the main menu.
#pragma once

#include <string>
#include <string_view>

// The label with its first character marked as the hot key.
std::string config_hotkey(std::string_view label);

// Writes the settings to inifile; a failure is told in an "Error" window.
bool settings_write(const char* inifile);

// The settings dialogue; the file is written when it is left.
void configure_defaults(const char* inifile);
